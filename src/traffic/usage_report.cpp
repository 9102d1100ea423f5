/*
 * Builds the command-line history report. historyReport picks the wanted interfaces from the
 * store's marks and turns the view into a period kind and start time. It then gets the rows from
 * usageByPeriod and renders them as an aligned text table, CSV or JSON. Interfaces are shown by
 * the name their mark holds for the identity. Only stored rows are read; no unwritten hours are
 * passed.
 */
#include "traffic/usage_report.h"

#include "traffic/byte_format.h"
#include "traffic/usage_periods.h"
#include "traffic/usage_recorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

namespace zl::traffic {

namespace {

struct Span {
    UsagePeriod period;
    std::int64_t from;
};

QDateTime localMidnight(QDate day, const QTimeZone& zone)
{
    return QDateTime(day, QTime(0, 0), zone);
}

Span spanOf(HistoryView view, std::int64_t now, int firstDay, const QTimeZone& zone)
{
    const QDate today = QDateTime::fromSecsSinceEpoch(now, zone).date();
    switch (view) {
    case HistoryView::Hours:
        // The current hour plus the 47 before it gives 48 hours.
        return {UsagePeriod::Hour, hourOf(now) - 47 * HourSeconds};
    case HistoryView::Days:
        return {UsagePeriod::Day, localMidnight(today.addDays(-31), zone).toSecsSinceEpoch()};
    case HistoryView::Months:
        // A start of 0 takes every month kept.
        return {UsagePeriod::Month, 0};
    case HistoryView::BillingDays:
        break;
    }
    // The day before the current period's start lies in the previous period, whose start is then
    // found. For example, firstDay 15 and today Mar 20 give a current start of Mar 15; Mar 14 then
    // gives Feb 15.
    const QDate last = billingPeriodStart(billingPeriodStart(today, firstDay).addDays(-1), firstDay);
    return {UsagePeriod::Day, localMidnight(last, zone).toSecsSinceEpoch()};
}

QString startLabel(const QDateTime& start, HistoryView view)
{
    switch (view) {
    case HistoryView::Hours:
        // With its offset: the hour repeated when daylight saving time ends shows twice, told apart.
        return start.toString(QStringLiteral("yyyy-MM-dd HH:mm t"));
    case HistoryView::Months:
        return start.toString(QStringLiteral("yyyy-MM"));
    case HistoryView::Days:
    case HistoryView::BillingDays:
        break;
    }
    return start.toString(QStringLiteral("yyyy-MM-dd"));
}

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // A field with a comma, quote or line break is quoted with its quotes doubled, so a"b becomes
    // "a""b".
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString jsonString(const QString& text)
{
    // A one-element JSON array is serialised and its brackets are removed, leaving the text as a
    // quoted, escaped JSON string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString readable(std::uint64_t bytes)
{
    // The C locale keeps the numbers independent of the user's locale.
    return sizeText(static_cast<double>(bytes), [](const QString&) { return QString(); }, QLocale::c());
}

struct Table {
    QList<QStringList> rows;

    void add(QStringList row) { rows.append(std::move(row)); }
    QString text() const
    {
        // Widths cover four columns, as every row added has at most four entries.
        QList<qsizetype> widths(4, 0);
        for (const QStringList& row : rows)
            for (qsizetype i = 0; i < row.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        QString out;
        for (const QStringList& row : rows) {
            // An empty row prints a blank line between billing periods.
            if (row.isEmpty()) {
                out += u'\n';
                continue;
            }
            // Start and interface are left-aligned and the numbers right-aligned. trimmed drops
            // the padding left after short cells.
            QString line = row[0].leftJustified(widths[0]) + "  " + row[1].leftJustified(widths[1]);
            for (qsizetype i = 2; i < row.size(); ++i)
                line += "  " + row[i].rightJustified(widths[i]);
            out += line.trimmed() + u'\n';
        }
        return out;
    }
};

QString textReport(const std::vector<PeriodUsage>& rows, const QMap<QString, QString>& names, HistoryView view,
                   int firstDay)
{
    Table table;
    table.add({QStringLiteral("Start"), QStringLiteral("Interface"), QStringLiteral("Received"),
               QStringLiteral("Sent")});
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    QDate period;
    const auto total = [&] {
        table.add({QStringLiteral("Total"), QString(), readable(received), readable(sent)});
        received = sent = 0;
    };
    for (const PeriodUsage& row : rows) {
        // When a row falls in a new billing period, the previous period's total and a blank line
        // are emitted first, then a heading for the new period.
        if (view == HistoryView::BillingDays) {
            const QDate start = billingPeriodStart(row.start.date(), firstDay);
            if (start != period) {
                if (period.isValid()) {
                    total();
                    table.add({});
                }
                period = start;
                table.add({"Billing period from " + start.toString(Qt::ISODate), {}, {}, {}});
            }
        }
        table.add({startLabel(row.start, view), names.value(row.interface), readable(row.received),
                   readable(row.sent)});
        received += row.received;
        sent += row.sent;
    }
    // The last total is always added, so an empty result still prints a header and a zero Total.
    total();
    return table.text();
}

} // namespace

QString usageCsv(const std::vector<PeriodUsage>& rows, const QMap<QString, QString>& names)
{
    QString out = QStringLiteral("start,interface,received_bytes,sent_bytes\n");
    for (const PeriodUsage& row : rows)
        out += QStringLiteral("%1,%2,%3,%4\n")
                   .arg(row.start.toString(Qt::ISODate), csvField(names.value(row.interface)))
                   .arg(row.received)
                   .arg(row.sent);
    return out;
}

HistoryReport historyReport(platform::UsageStore& store, const HistoryRequest& request, std::int64_t now,
                            int firstDay, const QTimeZone& zone)
{
    QMap<QString, QString> names;
    QSet<QString> shown;
    for (const platform::InterfaceMark& mark : store.marks()) {
        names.insert(mark.id, mark.name);
        // With no interface asked for, the counted ones are shown. Otherwise every mark whose name
        // or identity matches is shown, counted or not, and several marks may share a name.
        const bool asked = request.interface.isEmpty()
                               ? mark.counted
                               : mark.name == request.interface || mark.id == request.interface;
        if (asked)
            shown.insert(mark.id);
    }
    if (!request.interface.isEmpty() && shown.isEmpty())
        return {{}, QStringLiteral("zephlane: the history has no interface '%1'\n").arg(request.interface)};

    const Span span = spanOf(request.view, now, firstDay, zone);
    // now + 1 includes the current second in the half-open range.
    const std::vector<PeriodUsage> rows = usageByPeriod(store, span.period, span.from, now + 1, firstDay, zone,
                                                        [&](const QString& id) { return shown.contains(id); });
    QString out;
    switch (request.format) {
    case HistoryFormat::Text:
        return {textReport(rows, names, request.view, firstDay), {}};
    case HistoryFormat::Csv:
        return {usageCsv(rows, names), {}};
    case HistoryFormat::Json:
        QStringList objects;
        for (const PeriodUsage& row : rows)
            objects.append(QStringLiteral(R"({"start":%1,"interface":%2,"received_bytes":%3,"sent_bytes":%4})")
                               .arg(jsonString(row.start.toString(Qt::ISODate)),
                                    jsonString(names.value(row.interface)))
                               .arg(row.received)
                               .arg(row.sent));
        return {"[" + objects.join(",\n ") + "]\n", {}};
    }
    return {out, {}};
}

} // namespace zl::traffic
