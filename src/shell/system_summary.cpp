/*
 * Formats the home page's system summary: four lines joined with CR LF, the last one giving the
 * memory in kilobytes with the language's unit spacing.
 */
#include "shell/system_summary.h"

#include "lang/language.h"

namespace zl::shell {

QString kilobytesText(std::uint64_t bytes, const QLocale& locale)
{
    // An exact multiple prints as an integer, so 2048 bytes gives "2". 1536 bytes goes through the
    // double below and gives "1.5".
    if (bytes % 1024 == 0)
        return QString::number(bytes / 1024);
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits, as a double prints in the system's number format.
    return plain.toString(static_cast<double>(bytes) / 1024.0, 'g', 15);
}

QString SystemSummaryText(const lang::Language& language, const QString& osName, std::uint64_t totalPhysBytes)
{
    const QString lines[] = {
        language.LanguageText("Out1"),
        osName,
        language.LanguageText("Out2"),
        language.spacing().numberWithUnit(kilobytesText(totalPhysBytes), language.LanguageText("Pri4")),
    };
    return QStringList(std::begin(lines), std::end(lines)).join("\r\n");
}

} // namespace zl::shell
