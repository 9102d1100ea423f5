/*
 * Converts between a command line and its arguments by the quoting rules the header states.
 * splitCommandLine walks the text once, tracking whether an argument has begun and whether it is
 * inside quotes. The quoting functions produce text that splitCommandLine reads back as one
 * unchanged argument.
 */
#include "platform/processes/command_line.h"

#include <algorithm>

namespace zl::platform {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QStringList splitCommandLine(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (isBlank(c) && !quoted) {
            if (inArgument)
                parts.append(std::exchange(current, QString()));
            inArgument = false;
            continue;
        }
        // Any non-blank character, a quote included, starts an argument, so "" gives an empty
        // argument.
        inArgument = true;
        if (c == u'\\') {
            qsizetype backslashes = 0;
            while (i < commandLine.size() && commandLine.at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < commandLine.size() && commandLine.at(i) == u'"') {
                current += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    current += u'"';
                    continue;
                }
                quoted = !quoted;
                continue;
            }
            current += QString(backslashes, u'\\');
            // The inner loop stopped on the first non-backslash; stepping back lets the outer ++i
            // land on it.
            --i;
            continue;
        }
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        current += c;
    }
    // An unclosed quote does not fail: its text ends the last argument.
    if (inArgument)
        parts.append(current);
    return parts;
}

QString quotedCommandLineArgument(const QString& argument)
{
    QString quoted(u'"');
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
        } else {
            // Example: a\" becomes "a\\\"" because the backslash run before the quote is doubled
            // and one more escapes the quote itself.
            if (c == u'"')
                quoted += QString(backslashes + 1, u'\\');
            backslashes = 0;
        }
        quoted += c;
    }
    return quoted + QString(backslashes, u'\\') + u'"';
}

QString commandLineArgument(const QString& argument)
{
    const bool plain = !argument.isEmpty() && std::none_of(argument.cbegin(), argument.cend(),
                                                           [](QChar c) { return isBlank(c) || c == u'"'; });
    return plain ? argument : quotedCommandLineArgument(argument);
}

} // namespace zl::platform
