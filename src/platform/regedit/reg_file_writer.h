#pragma once

#include "platform/files/text_codec.h"
#include "platform/regedit/reg_file.h"
#include "platform/registry/registry_store.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zl::platform::regedit {

// One key of an export: its full path and its values.
struct KeySection {
    QString path;
    QList<NamedValue> values;

    friend bool operator==(const KeySection&, const KeySection&) = default;
};

// The key's path as the registry spells it, whatever the case it was asked for in.
RegistryStatus storedSpelling(RegistryStore& store, const KeyName& key, KeyName& out);

// Reads a key and everything below it in one consistent state, depth first, sub-keys in name order.
RegistryStatus readBranch(RegistryStore& store, const KeyName& key, QList<KeySection>& out);

// The line or lines of one value as the platform's editor writes them, each ending in CR LF: long
// hexadecimal data is broken into lines of at most 80 characters, each but the last ending in ",\",
// the next beginning with two blanks. encoding is the file's, which text values in hexadecimal use.
QString formatValue(const NamedValue& value, TextEncoding encoding);

// The file the platform's editor writes for these keys in its "REGEDIT4" format: the header, a
// blank line, then each key's section followed by a blank line, all lines ending in CR LF. Texts are
// in Windows-1252, the system's code page; keys holding a letter that code page lacks, or texts whose
// Windows-1252 bytes would read as UTF-8, make the whole file UTF-8 instead, and data that is no text (written
// byte for byte) makes it UTF-8 with a byte-order mark, so that importing the file gives back every value as
// it was.
QByteArray formatRegedit4(const QList<KeySection>& sections);

// The export of a key and everything below it, read in one consistent state: the bytes of the file the editor
// writes for it. KeyNotFound when the key does not exist.
RegistryStatus exportBranch(RegistryStore& store, const KeyName& key, QByteArray& file);

} // namespace zl::platform::regedit
