#pragma once

#include "platform/regedit/reg_file.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace zl::platform::regedit {

struct RegFileContent {
    QList<RegFileStep> steps;
    std::optional<RegFileError> error; // set: the file is refused as a whole
};

// Reads a registry file of either format, in UTF-16 (with its byte-order mark), UTF-8 or the
// single-byte code page, with lines ending in CR LF, LF or CR. Blank lines and lines beginning with
// ";" are passed over. Anything else that is not a key line, a value line or the continuation of a
// hexadecimal value refuses the whole file, naming the first bad line; so does a key or value name holding
// U+0000 or half of a UTF-16 character. A key line may end its key with one backslash, as the platform's
// editor writes a key typed so.
RegFileContent parseRegFile(const QByteArray& bytes);

} // namespace zl::platform::regedit
