/*
 * Writes one file into the folder for each entry of the language table, dropping the first
 * character of the entry's file name; under a [Language] section, each key's line reads
 * key=code:key.
 */
#include "support/marked_language_files.h"

#include "lang/language_table.h"

#include <QFile>

namespace zl::test {

bool writeMarkedLanguageFiles(const QString& folder)
{
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        QFile file(folder + '/' + QString::fromUtf8(entry.file).mid(1));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("[Language]\n");
        for (const char* key : lang::languageKeys())
            file.write(key + ("=" + QByteArray::number(entry.code)) + ":" + key + "\n");
    }
    return true;
}

} // namespace zl::test
