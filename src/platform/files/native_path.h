#pragma once

#include <QString>

namespace zl::platform {

// Turns a path written with backslashes, as the program builds them ("<folder>\win.ini"), into a
// native path. Each name that does not exist with its exact case resolves to an existing entry
// whose name differs only in case, so "WIN.INI" and "win.ini" are one file.
QString nativePath(const QString& path);

} // namespace zl::platform
