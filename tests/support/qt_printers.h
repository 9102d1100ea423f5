#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable texts in GoogleTest's failure messages. Found by argument-dependent lookup, so they live in
// Qt's namespace, the global one.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& lines, std::ostream* out)
{
    *out << "{\n";
    for (const QString& line : lines)
        *out << "  \"" << line.toStdString() << "\"\n";
    *out << '}';
}
