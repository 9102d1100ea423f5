#pragma once

#include "platform/regedit/reg_file_writer.h"
#include "support/qt_printers.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace zl::test {

// Everything the registry holds, key by key, for comparing whole states.
inline QList<platform::regedit::KeySection> registryContents(platform::RegistryStore& store)
{
    QList<platform::regedit::KeySection> all;
    for (auto handle = std::uint32_t(platform::RegistryRoot::ClassesRoot);
         handle <= std::uint32_t(platform::RegistryRoot::DynData); ++handle) {
        QList<platform::regedit::KeySection> branch;
        EXPECT_EQ(platform::regedit::readBranch(store, {platform::RegistryRoot(handle), {}}, branch),
                  platform::RegistryStatus::Ok);
        all += branch;
    }
    return all;
}

// A text as a file in UTF-16LE with its byte-order mark, the way the newer format is saved.
inline QByteArray utf16File(const QString& text)
{
    return QByteArray("\xff\xfe", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

} // namespace zl::test

namespace zl::platform::regedit {

inline void PrintTo(const KeySection& section, std::ostream* out)
{
    *out << section.path.toStdString() << " (" << section.values.size() << " values)";
}

} // namespace zl::platform::regedit
