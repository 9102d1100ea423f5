#pragma once

#include <QString>
#include <functional>

namespace zl::test {

// The texts of one language file of the built program ("\\French.lng"), read as the program reads them.
std::function<QString(const QString& key)> shippedLanguageTexts(const char* file);

} // namespace zl::test
