/*
 * Copies the English language file as the translators' template. It writes the copy beside the
 * program first and tries the user's data folder only when that write fails. The result gives the
 * path written, every path tried, or the English file that could not be read.
 */
#include "lang/translation_template.h"

#include "lang/language_table.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "platform/files/program_paths.h"

namespace zl::lang {

TemplateCopy copyTranslationTemplate(const QString& programFolder, const QString& userDataFolder)
{
    const QString source = platform::nativePath(programFolder + EnglishFile);
    const std::optional<QByteArray> english = platform::ReadWholeFile(source);
    if (!english)
        return {TemplateCopy::Outcome::EnglishMissing, {source}};

    const QString beside = platform::nativePath(programFolder + TemplateFile);
    if (platform::WriteWholeFile(beside, *english))
        return {TemplateCopy::Outcome::Made, {beside}};
    QStringList tried{beside};
    // Without a data folder the copy would land at the root of the file system.
    if (!userDataFolder.isEmpty()) {
        // mid(1) drops the leading backslash of the template's name, so it joins the folder after
        // a '/'.
        const QString own = platform::programDataFolder(userDataFolder) + '/' + QString(TemplateFile).mid(1);
        if (platform::WriteWholeFile(own, *english))
            return {TemplateCopy::Outcome::Made, {own}};
        tried.append(own);
    }
    return {TemplateCopy::Outcome::NotWritten, tried};
}

} // namespace zl::lang
