#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zl::lang {

// The language code for a locale name as the environment gives it ("pt_BR.UTF-8", "sv_SE@euro"):
// Brazilian Portuguese 2, Swedish 3, French 4, Spanish 5, any other Portuguese 6, every other language
// English (1), and so are no locale, the C and the POSIX locales ("C.UTF-8" among them), whose messages are
// English. Nothing for a text that names no language.
std::optional<std::int32_t> languageCodeOfLocale(const QString& locale);

} // namespace zl::lang
