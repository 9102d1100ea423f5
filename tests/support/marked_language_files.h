#pragma once

#include <QString>

namespace zl::test {

// Writes the six language files into the folder, each text naming its code and key ("5:Bot1"), so that
// each caption shows which file and which key it came from. False when a file cannot be written.
bool writeMarkedLanguageFiles(const QString& folder);

} // namespace zl::test
