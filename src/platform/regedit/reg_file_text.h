#pragma once

#include "platform/files/text_codec.h"

#include <QByteArray>
#include <QString>

namespace zl::platform::regedit {

// The registry keeps the data of its text values (strings, expandable strings and string lists) in
// UTF-8, as the program's own writes do; data that is not UTF-8 is read as the single-byte code page.
QString storedText(const QByteArray& data);
QByteArray storedData(const QString& text);
// True when the data is text as the registry keeps it: reading it as text and storing that text again gives
// the same bytes. Other data (half a UTF-16 character, bytes that are not UTF-8) is carried as bytes.
bool isStoredText(const QByteArray& data);

// True when the text survives the trip through Windows-1252.
bool fitsWindows1252(const QString& text);

} // namespace zl::platform::regedit
