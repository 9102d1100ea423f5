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

// The argument as splitCommandLine reads it back as one: unchanged when it holds no blank and no double quote
// and is not empty, else in double quotes, with a quote inside escaped and the backslashes in front of a quote
// (or of the closing one) doubled.
QString commandLineArgument(const QString& argument);
// The same, always in double quotes.
QString quotedCommandLineArgument(const QString& argument);

} // namespace zl::platform
