/*
 * Passes each write unchanged to ProfileText, so its result is the file write's own success flag.
 */
#include "stores/profile_writer.h"

#include "stores/profile_text.h"

namespace zl::stores {

bool FileProfileWriter::WriteProfileText(const QString& section, const QString& key, const QString& value,
                                         const QString& file)
{
    return ProfileText::WriteProfileText(section, key, value, file);
}

} // namespace zl::stores
