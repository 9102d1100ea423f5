/*
 * Builds the traffic history window and fills it from the usage store. refresh rebuilds the
 * interface chooser from the store's marks and gathers shownRows for the chosen view and
 * interfaces. Rows that share a start become one bar, and the same bars fill the table, with a
 * total row, and the chart. A change in either chooser, applyTexts and the quota dialog all end in
 * refresh. Export reads shownRows afresh rather than the table. Texts fall back to their English
 * where the language gives none.
 */
#include "history/usage_window.h"

#include "history/quota_dialog.h"
#include "history/usage_chart.h"
#include "lang/language.h"
#include "platform/files/durable_write.h"
#include "platform/history/usage_store.h"
#include "platform/session/message_boxes.h"
#include "platform/system/wall_clock.h"
#include "traffic/byte_format.h"
#include "traffic/usage_quota.h"
#include "traffic/usage_recorder.h"
#include "traffic/usage_report.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

namespace zl::history {

namespace {

using traffic::UsagePeriod;

constexpr std::int64_t Hour = traffic::HourSeconds;
const char* const CountedInterfaces = "";

// One choice of the period chooser: the period it groups by, its language key, its English name
// and the QDateTime format of a period's label.
struct View {
    UsagePeriod period;
    const char* key;
    const char* english;
    const char* format; // of a period's start
};

// The chooser's items are added in this order, so a chooser index is also an index into this
// array.
constexpr View Views[] = {
    {UsagePeriod::Hour, "Hist2", "Hours", "ddd HH:mm"},
    {UsagePeriod::Day, "Hist3", "Days", "yyyy-MM-dd"},
    {UsagePeriod::Month, "Hist4", "Months", "yyyy-MM"},
    {UsagePeriod::BillingPeriod, "Hist5", "Billing periods", "yyyy-MM-dd"},
};

// Where a view's periods begin: the last 48 hours, the last month's days, every month and billing period.
std::int64_t viewStart(UsagePeriod period, std::int64_t now, const QTimeZone& zone)
{
    // For an hour view at 10:25, the start is 47 hours before 10:00, so the current hour makes the
    // 48th. Months and billing periods start at 0 and so take every row since the epoch.
    switch (period) {
    case UsagePeriod::Hour:
        return traffic::hourOf(now) - 47 * Hour;
    case UsagePeriod::Day:
        // Midnight, in the given zone, of the local date 31 days back.
        return QDateTime(QDateTime::fromSecsSinceEpoch(now, zone).date().addDays(-31), QTime(0, 0), zone)
            .toSecsSinceEpoch();
    case UsagePeriod::Month:
    case UsagePeriod::BillingPeriod:
        break;
    }
    return 0;
}

} // namespace

// Every widget and layout is given this window as parent, so Qt deletes them with it.
UsageWindow::UsageWindow(Sources sources, const lang::Language* language, QWidget* parent)
    : QWidget(parent, Qt::Window), m_sources(std::move(sources)), m_language(language)
{
    setObjectName("usageWindow");
    m_periodLabel = new QLabel(this);
    m_period = new QComboBox(this);
    m_period->setObjectName("period");
    m_periodLabel->setBuddy(m_period);
    m_interfaceLabel = new QLabel(this);
    m_interface = new QComboBox(this);
    m_interface->setObjectName("interface");
    m_interfaceLabel->setBuddy(m_interface);
    m_export = new QPushButton(this);
    m_export->setObjectName("export");
    m_quota = new QPushButton(this);
    m_quota->setObjectName("quota");
    m_chart = new UsageChart(this);
    m_chart->setObjectName("chart");
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName("table");
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* choosers = new QHBoxLayout;
    choosers->addWidget(m_periodLabel);
    choosers->addWidget(m_period);
    choosers->addSpacing(12);
    choosers->addWidget(m_interfaceLabel);
    choosers->addWidget(m_interface, 1);
    choosers->addWidget(m_export);
    choosers->addWidget(m_quota);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choosers);
    layout->addWidget(m_chart, 2);
    layout->addWidget(m_table, 3);
    setTabOrder(m_period, m_interface);
    setTabOrder(m_interface, m_export);
    setTabOrder(m_export, m_quota);
    setTabOrder(m_quota, m_table);

    // Each item carries its period as an int, which shownRows casts back to UsagePeriod.
    for (const View& view : Views)
        m_period->addItem(QString(), static_cast<int>(view.period));
    // Index 1 is the day view. It is set before the signals are connected, so it triggers no
    // refresh of its own.
    m_period->setCurrentIndex(1);
    // applyTexts ends in refresh, which fills the interface chooser, the table and the chart for
    // the first time.
    applyTexts();
    connect(m_period, &QComboBox::currentIndexChanged, this, &UsageWindow::refresh);
    connect(m_interface, &QComboBox::currentIndexChanged, this, &UsageWindow::refresh);
    connect(m_export, &QPushButton::clicked, this, &UsageWindow::chooseExportFile);
    connect(m_quota, &QPushButton::clicked, this, &UsageWindow::editQuota);
    resize(640, 520);
}

// The language's text for the key, or the English text when there is no language or it gives an
// empty text.
QString UsageWindow::text(const char* key, const char* english) const
{
    const QString translated = m_language ? m_language->LanguageText(QString::fromLatin1(key)) : QString();
    return translated.isEmpty() ? QString::fromLatin1(english) : translated;
}

void UsageWindow::applyTexts()
{
    setWindowTitle(text("Hist1", "Traffic history"));
    m_periodLabel->setText(text("Hist6", "&Show:"));
    m_interfaceLabel->setText(text("Hist7", "&Interface:"));
    m_export->setText(text("Hist12", "&Export to CSV..."));
    m_quota->setText(text("Hist16", "&Quota..."));
    // Relies on the chooser holding exactly the Views entries in their order.
    for (int i = 0; i < m_period->count(); ++i)
        m_period->setItemText(i, text(Views[i].key, Views[i].english));
    m_chart->setAccessibleName(text("Hist1", "Traffic history"));
    m_table->setAccessibleName(text("Hist1", "Traffic history"));
    m_table->setHorizontalHeaderLabels({text("Hist9", "Start"), text("Hist10", "Received"), text("Hist11", "Sent")});
    refresh();
}

std::vector<traffic::PeriodUsage> UsageWindow::shownRows() const
{
    // With empty data every mark flagged as counted is shown; otherwise only the mark whose id
    // equals the chosen data.
    const QString chosen = m_interface->currentData().toString();
    QSet<QString> shown;
    for (const platform::InterfaceMark& mark : m_sources.store.marks())
        if (chosen.isEmpty() ? mark.counted : mark.id == chosen)
            shown.insert(mark.id);
    const auto period = static_cast<UsagePeriod>(m_period->currentData().toInt());
    const std::int64_t now = m_sources.clock.utcSeconds();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Rows gathered but not yet written are passed along so that the newest traffic shows too.
    const std::vector<platform::UsageRow> unwritten = m_sources.unwritten();
    // The quota settings are read on each call, so a billing period starting on a newly saved
    // first day shows at once.
    return traffic::usageByPeriod(m_sources.store, period, viewStart(period, now, zone), now + 1,
                                  traffic::readQuotaSettings(m_sources.store).firstDay, zone, [&](const QString& id) { return shown.contains(id); },
                                  unwritten);
}

void UsageWindow::refresh()
{
    // The chooser lists the counted interfaces together, then every interface the history knows.
    const QString chosen = m_interface->currentData().toString();
    {
        // Clearing and refilling would emit currentIndexChanged, which is connected to refresh
        // itself; the blocker stops that re-entry.
        const QSignalBlocker quiet(m_interface);
        m_interface->clear();
        m_names.clear();
        m_interface->addItem(text("Hist8", "Counted interfaces"), QString::fromLatin1(CountedInterfaces));
        for (const platform::InterfaceMark& mark : m_sources.store.marks()) {
            m_names.insert(mark.id, mark.name);
            m_interface->addItem(mark.name, mark.id);
        }
        // findData gives -1 when the chosen interface is no longer among the marks, and max then
        // falls back to the counted interfaces.
        m_interface->setCurrentIndex(std::max(0, m_interface->findData(chosen)));
    }

    // currentIndex is -1 only for an empty chooser; max keeps the index into Views in range.
    const View& view = Views[std::max(0, m_period->currentIndex())];
    // Keyed by start in seconds, so bars come out in time order and rows of several interfaces
    // with the same start add into one bar.
    std::map<std::int64_t, ChartBar> periods;
    for (const traffic::PeriodUsage& row : shownRows()) {
        ChartBar& bar = periods[row.start.toSecsSinceEpoch()];
        bar.label = QLocale().toString(row.start, QString::fromLatin1(view.format));
        bar.received += row.received;
        bar.sent += row.sent;
    }
    std::vector<ChartBar> bars;
    ChartBar total{text("Hist13", "Total")};
    for (auto& [start, bar] : periods) {
        total.received += bar.received;
        total.sent += bar.sent;
        bars.push_back(std::move(bar));
    }
    const auto languageText = [this](const QString& key) {
        return m_language ? m_language->LanguageText(key) : QString();
    };
    // One row per bar plus a last row for the total.
    m_table->setRowCount(static_cast<int>(bars.size()) + 1);
    const auto setRow = [&](int row, const ChartBar& bar) {
        const QStringList cells{bar.label, traffic::sizeText(static_cast<double>(bar.received), languageText),
                                traffic::sizeText(static_cast<double>(bar.sent), languageText)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    };
    for (std::size_t i = 0; i < bars.size(); ++i)
        setRow(static_cast<int>(i), bars[i]);
    setRow(static_cast<int>(bars.size()), total);
    // Reads the total back from the table's last row, so the description shows the same formatted
    // sizes as the table.
    m_chart->setAccessibleDescription(QStringLiteral("%1: %2, %3: %4")
                                          .arg(text("Hist10", "Received"), m_table->item(int(bars.size()), 1)->text(),
                                               text("Hist11", "Sent"), m_table->item(int(bars.size()), 2)->text()));
    m_chart->setBars(std::move(bars));
    // top() is read after setBars, so the legend names the largest bar of the new data.
    m_chart->setLegend(text("Hist10", "Received"), text("Hist11", "Sent"),
                       traffic::sizeText(static_cast<double>(m_chart->top()), languageText));
}

bool UsageWindow::exportCsv(const QString& file)
{
    // m_names holds the id-to-name map from the last refresh.
    const QByteArray csv = traffic::usageCsv(shownRows(), m_names).toUtf8();
    std::string why;
    // The path is turned into the file system's encoding; on failure `why` holds the reason, shown
    // in the warning.
    if (platform::writeFileDurably(QFile::encodeName(file).toStdString(), csv.toStdString(), why))
        return true;
    m_sources.messages.warn(text("Hist1", "Traffic history"),
                            text("Hist14", "The history could not be saved to \"%1\": %2")
                                .arg(file, QString::fromLocal8Bit(why.c_str())));
    return false;
}

void UsageWindow::chooseExportFile()
{
    // The button text's & marks a shortcut key and is dropped for the dialog's title.
    const QString file = QFileDialog::getSaveFileName(this, text("Hist12", "&Export to CSV...").remove(u'&'),
                                                      QStringLiteral("traffic-history.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    // The dialog gives an empty name when the user cancels, and then nothing is written.
    if (!file.isEmpty())
        exportCsv(file);
}

void UsageWindow::editQuota()
{
    QuotaDialog dialog(traffic::readQuotaSettings(m_sources.store),
                       [this](const char* key, const char* english) { return text(key, english); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On a failed write the user is warned with the store's own description of the problem. The
    // view is still refreshed and quotaChanged still called.
    if (!traffic::writeQuotaSettings(m_sources.store, dialog.settings()))
        m_sources.messages.warn(text("Hist25", "Traffic quota"),
                                text("Hist27", "The quota settings could not be saved: %1").arg(m_sources.store.problem()));
    refresh();
    m_sources.quotaChanged();
}

} // namespace zl::history
