#pragma once

#include <QString>
#include <QStringList>

namespace zl::lang {

// What became of a translators' copy of the English file.
struct TemplateCopy {
    enum class Outcome { Made, EnglishMissing, NotWritten };
    Outcome outcome = Outcome::NotWritten;
    // Made: the copy. EnglishMissing: the file looked for. NotWritten: every place tried.
    QStringList paths;
};

// Copies "English.lng" of the program folder to "English.txt" beside it, replacing an old copy at once
// and whole. An installed program's folder is not the user's to write: there the copy goes to
// "English.txt" in <userDataFolder>/zephlane instead.
TemplateCopy copyTranslationTemplate(const QString& programFolder, const QString& userDataFolder);

} // namespace zl::lang
