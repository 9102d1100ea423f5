#pragma once

#include "lang/spacing.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace zl::lang {

// One offered language: its stored code, its file beside the program, its flag control and picture on the home
// page, its query on the translator page, and how it spaces the marks and units the program puts after a text.
struct LanguageEntry {
    int code;
    const char* file;
    const char* flagControl;
    const char* flagPicture;
    const char* translatorQuery;
    const char* nativeName; // the flag's name when the current file has no text for it
    const char* flagKey;    // the flag's name and tip in the current language
    Spacing spacing;
};

std::span<const LanguageEntry> languageTable();

// The language of a code: codes 2 to 6 their own, any other number English.
const LanguageEntry& languageOfCode(std::int32_t code);

// The language of a file name as the table gives it ("\French.lng"); English for any other.
const LanguageEntry& languageOfFile(const QString& file);

inline constexpr const char* EnglishFile = "\\English.lng";
// The translators' copy of the English file.
inline constexpr const char* TemplateFile = "\\English.txt";

// The registry value under the program's key that holds the language code.
inline constexpr const char* LanguageValueName = "Language";

// Every key the program reads from the section "Language".
std::span<const char* const> languageKeys();

inline constexpr const char* LanguageSection = "Language";

} // namespace zl::lang
