#pragma once

#include <QString>
#include <QStringList>

namespace zl::platform {

// Splits a command line into the program and its arguments as the command lines the program builds are
// meant to be read: blanks (spaces and tabs) separate arguments, double quotes group blanks into one
// argument and are themselves removed, and a backslash is an ordinary character except in front of a
// double quote (2n backslashes and a quote give n backslashes and a grouping quote, 2n + 1 give n
// backslashes and a literal quote). Nothing else is special: no variables, no wildcards, no shell.
QStringList splitCommandLine(const QString& commandLine);

} // namespace zl::platform
