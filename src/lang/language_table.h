#pragma once

#include <QString>
#include <array>
#include <span>

namespace zl::lang {

// One offered language: its stored code, its file beside the program, its flag control and picture on the home
// page, and its query on the translator page.
struct LanguageEntry {
    int code;
    const char* file;
    const char* flagControl;
    const char* flagPicture;
    const char* translatorQuery;
    const char* nativeName; // how a flag names itself to screen readers
};

std::span<const LanguageEntry> languageTable();

inline constexpr const char* EnglishFile = "\\English.lng";

// Every key the program reads from the section "Language".
std::span<const char* const> languageKeys();

inline constexpr const char* LanguageSection = "Language";

} // namespace zl::lang
