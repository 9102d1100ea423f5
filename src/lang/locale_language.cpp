#include "lang/locale_language.h"

#include <QRegularExpression>

namespace zl::lang {

std::optional<std::int32_t> languageCodeOfLocale(const QString& locale)
{
    // No locale at all is the POSIX one; it and the C locale give their messages in English.
    static const QRegularExpression portable(QStringLiteral("^(?:C|POSIX)(?:[.@].*)?$"));
    if (locale.isEmpty() || portable.match(locale).hasMatch())
        return 1;
    // language[_territory][.codeset][@modifier]
    static const QRegularExpression name(QStringLiteral("^([A-Za-z]{2,3})(?:_([A-Za-z0-9]+))?(?:[.@].*)?$"));
    const QRegularExpressionMatch parts = name.match(locale);
    if (!parts.hasMatch())
        return std::nullopt; // a text that names no language
    const QString language = parts.captured(1).toLower();
    if (language == u"pt")
        return parts.captured(2).compare(u"BR", Qt::CaseInsensitive) == 0 ? 2 : 6;
    if (language == u"sv")
        return 3;
    if (language == u"fr")
        return 4;
    if (language == u"es")
        return 5;
    return 1;
}

} // namespace zl::lang
