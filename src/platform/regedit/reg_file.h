#pragma once

#include "platform/registry/registry_store.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>

namespace zl::platform::regedit {

// The first line of the two registry file formats: the older one, with texts in the system's
// single-byte code page, and the newer one, whose files are normally UTF-16 and whose string
// values in hexadecimal form are UTF-16 too.
inline constexpr QLatin1StringView Regedit4Header("REGEDIT4");
inline constexpr QLatin1StringView Version5Header("Windows Registry Editor Version 5.00");

// A key named the way registry files name it: root name, backslash, sub-key.
struct KeyName {
    RegistryRoot root = RegistryRoot::LocalMachine;
    QString subKey;

    QString path() const;
};

// Reads a key path whose root name is written in full, in any case. Gives nothing for an unknown
// root, an empty name between backslashes or a trailing backslash.
std::optional<KeyName> parseKeyName(QStringView path);

// One change a registry file asks for, with the line it comes from.
struct RegFileStep {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };

    Kind kind = Kind::CreateKey;
    KeyName key;
    QString name;        // value name; empty for the default value
    RegistryValue value; // for SetValue
    int line = 0;
};

// Why a file was refused: the line (1 for the first) and what is wrong with it.
struct RegFileError {
    int line = 0;
    QString message;
};

} // namespace zl::platform::regedit
