#include "platform/session/autostart_entry.h"

#include "platform/files/file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace zl::platform {

namespace {

// A string value of a desktop entry: backslashes and line breaks are escaped.
QString escapedValue(QString value)
{
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\n', QLatin1String("\\n"));
    value.replace(u'\r', QLatin1String("\\r"));
    value.replace(u'\t', QLatin1String("\\t"));
    return value;
}

} // namespace

QString autostartEntryPath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" + fileName;
}

QString desktopCommandArgument(const QString& argument)
{
    // Characters that the command's rules reserve: such an argument goes in double quotes, where ", `, $
    // and \ take a backslash. A percent sign is doubled in any case, as it starts a field code.
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(u'%', QLatin1String("%%"));
    const bool needsQuotes =
        text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return Reserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

bool writeAutostartEntry(const QString& fileName, const QString& name, const QString& program,
                         const QStringList& arguments)
{
    QStringList command{desktopCommandArgument(program)};
    for (const QString& argument : arguments)
        command.append(desktopCommandArgument(argument));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "TryExec=%2\n"
                                        "Exec=%3\n"
                                        "Terminal=false\n")
                             .arg(escapedValue(name), escapedValue(program), escapedValue(command.join(u' ')));

    const QString path = autostartEntryPath(fileName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return WriteWholeFile(path, text.toUtf8());
}

bool removeAutostartEntry(const QString& fileName)
{
    const QString path = autostartEntryPath(fileName);
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace zl::platform
