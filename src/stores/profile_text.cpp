// ProfileText: single entries of profile (INI) files, read and written one at a time.

#include "stores/profile_text.h"

#include "platform/files/native_path.h"
#include "platform/files/profile_file.h"

namespace zl::stores {

QString ProfileText::ReadProfileText(const QString& section, const QString& key, const QString& file)
{
    return platform::readProfileString(section, key, platform::nativePath(file), MaxValueChars);
}

bool ProfileText::WriteProfileText(const QString& section, const QString& key, const QString& value,
                                   const QString& file)
{
    return platform::writeProfileString(section, key, value, platform::nativePath(file));
}

} // namespace zl::stores
