/*
 * Parses the JSON messages the browser extension sends into page reports or tab events, and builds
 * the close and presence messages sent back. Each incoming message must be an object with exactly
 * one key naming its kind. The helpers check the tab number and field types, and any mismatch
 * yields nothing rather than a partial report.
 */
#include "platform/browser/browser_reports.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace zl::platform {

namespace {

constexpr double MaxTab = 2147483647.0;

std::optional<qint64> tabNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The negated range test also rejects NaN; trunc rejects fractions, so 3.5 fails while 3.0
    // gives 3.
    if (!(number >= 0 && number <= MaxTab) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QJsonObject> object(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed JSON and valid non-object documents such as arrays both give nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<PageReport> pageReport(const QJsonObject& page)
{
    const std::optional<qint64> tab = tabNumber(page.value("tab"));
    const QJsonValue address = page.value("address");
    const QJsonValue opener = page.value("opener");
    const QJsonValue type = page.value("type");
    const QJsonValue popup = page.value("popup");
    if (!tab || !address.isString() || !opener.isBool() || !type.isString() || !popup.isBool())
        return std::nullopt;
    const QString typeText = type.toString();
    // An overlong address is cut to its first 2048 characters, but an overlong type becomes empty
    // rather than cut.
    return PageReport{*tab, address.toString().left(MaxReportedAddress), opener.toBool(),
                      typeText.size() <= MaxReportedType ? typeText : QString(), popup.toBool()};
}

} // namespace

std::optional<BrowserReport> parseBrowserReport(const QByteArray& json)
{
    const std::optional<QJsonObject> message = object(json);
    // Exactly one key: {"page":{...},"gone":3} is refused, not read by its first key.
    if (!message || message->size() != 1)
        return std::nullopt;
    const QString kind = message->begin().key();
    const QJsonValue value = message->begin().value();
    if (kind == QLatin1StringView("page")) {
        if (!value.isObject())
            return std::nullopt;
        if (const std::optional<PageReport> page = pageReport(value.toObject()))
            return *page;
        return std::nullopt;
    }
    static const std::pair<QLatin1StringView, TabEvent::Kind> events[] = {
        {QLatin1StringView("navigating"), TabEvent::Kind::Navigating},
        {QLatin1StringView("loaded"), TabEvent::Kind::Loaded},
        {QLatin1StringView("gone"), TabEvent::Kind::Gone},
    };
    // A known event name with a bad tab returns nothing at once; an unknown name falls through to
    // nothing.
    for (const auto& [name, eventKind] : events) {
        if (kind != name)
            continue;
        if (const std::optional<qint64> tab = tabNumber(value))
            return TabEvent{eventKind, *tab};
        return std::nullopt;
    }
    return std::nullopt;
}

QByteArray closeCommand(qint64 tab)
{
    return QJsonDocument(QJsonObject{{"close", tab}}).toJson(QJsonDocument::Compact);
}

std::optional<qint64> parseCloseCommand(const QByteArray& json)
{
    const std::optional<QJsonObject> message = object(json);
    if (!message || message->size() != 1)
        return std::nullopt;
    // Uses the same check as incoming tab numbers, so {"close":-1} gives nothing.
    return tabNumber(message->value("close"));
}

QByteArray programPresence(bool present)
{
    return QJsonDocument(QJsonObject{{"program", present}}).toJson(QJsonDocument::Compact);
}

} // namespace zl::platform
