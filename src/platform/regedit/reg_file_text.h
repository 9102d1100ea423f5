#pragma once

#include "platform/text_codec.h"

#include <QByteArray>
#include <QString>

namespace zl::platform::regedit {

// The registry keeps the data of its text values (strings, expandable strings and string lists) in
// UTF-8, as the program's own writes do; data that is not UTF-8 is read as the single-byte code page.
QString storedText(const QByteArray& data);
QByteArray storedData(const QString& text);

// True when the text survives the trip through Windows-1252.
bool fitsWindows1252(const QString& text);

} // namespace zl::platform::regedit
