/*
 * Tests the traffic history window against a real SQLite usage file in a temporary folder, with a
 * manual clock and message boxes that are recorded. init opens a fresh store and sets the clock to
 * 12:30 UTC. keep writes hourly rows for one interface, and m_unwritten holds traffic the window
 * reads through a callable rather than from the file. open builds the window over these sources,
 * and cleanup closes the store before deleting its file. The tests cover grouping by hour, day and
 * month, the interface chooser, CSV export, keyboard and screen reader access, and texts in each
 * language.
 */
#include "history/usage_chart.h"
#include "history/usage_window.h"
#include "lang/language.h"
#include "platform/history/sqlite_usage_store.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/manual_wall_clock.h"
#include "support/recording_message_boxes.h"
#include "support/temp_registry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zl;

// The history window over a real history file: what it shows, what it exports, its texts in every language
// (the test runs at several scale factors).
class TestUsageWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsKeptAndUnwrittenTrafficByPeriod();
    void interfaceChooserShowsAnyInterface();
    void exportWritesTheShownRowsOrSaysWhyNot();
    void reachableByKeyboardAndScreenReader();
    void textsComeFromTheLanguageAndFit_data();
    void textsComeFromTheLanguageAndFit();

private:
    std::unique_ptr<history::UsageWindow> open(const lang::Language* language = nullptr);
    void keep(const char* name, bool counted, std::int64_t from, int hours, std::uint64_t bytes);

    QTemporaryDir m_folder;
    std::unique_ptr<platform::SqliteUsageStore> m_store;
    test::ManualWallClock m_clock;
    test::RecordingMessageBoxes m_messages;
    std::vector<platform::UsageRow> m_unwritten;
};

namespace {

// 2026-05-28 12:00 UTC.
constexpr std::int64_t Noon = 1'779'969'600;

QStringList column(const QTableWidget& table, int column)
{
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells.append(table.item(row, column)->text());
    return cells;
}

} // namespace

void TestUsageWindow::init()
{
    // UTC keeps the day and month boundaries, and the +00:00 offset in the CSV, the same on any
    // machine.
    qputenv("TZ", "UTC");
    m_store = std::make_unique<platform::SqliteUsageStore>(m_folder.filePath("usage.db"));
    QVERIFY(m_store->isAvailable());
    // The current hour starts at Noon, so a row that starts at Noon falls in this hour.
    m_clock.time = Noon + 1800;
    // Each test starts with no unwritten traffic; tests push onto this vector, and open's lambda
    // hands the window its contents.
    m_unwritten.clear();
}

void TestUsageWindow::cleanup()
{
    // The store is closed before its file is removed, so the next init starts an empty file.
    m_store.reset();
    QFile::remove(m_folder.filePath("usage.db"));
}

std::unique_ptr<history::UsageWindow> TestUsageWindow::open(const lang::Language* language)
{
    // The window gets the store, clock and message boxes by reference. It reads m_unwritten
    // through the lambda each time it calls it, so pushes made after open can still reach it. The
    // last callable does nothing.
    auto window = std::make_unique<history::UsageWindow>(
        history::UsageWindow::Sources{*m_store, m_clock, m_messages, [this] { return m_unwritten; }, [] {}},
        language);
    return window;
}

// Writes `hours` consecutive hourly rows from `from`, each with `bytes` received and twice that
// sent. The id takes the "name:" prefix, which entries in m_unwritten must match.
void TestUsageWindow::keep(const char* name, bool counted, std::int64_t from, int hours, std::uint64_t bytes)
{
    std::vector<platform::UsageRow> rows;
    platform::InterfaceMark mark;
    mark.id = QStringLiteral("name:") + name;
    mark.name = name;
    mark.counted = counted;
    for (int hour = 0; hour < hours; ++hour)
        rows.push_back({mark.id, from + hour * 3600, bytes, 2 * bytes});
    QCOMPARE(m_store->write(rows, {&mark, 1}, 0), platform::UsageWrite::Written);
}

void TestUsageWindow::showsKeptAndUnwrittenTrafficByPeriod()
{
    keep("eth0", true, Noon - 36 * 3600, 36, 1000); // from midnight two days ago
    keep("veth1", false, Noon - 3600, 1, 5'000'000);
    m_unwritten.push_back({"name:eth0", Noon, 24, 48});
    const auto window = open();

    // By day, the default: three days, then the total; software links are not counted.
    QTableWidget& table = *window->table();
    QCOMPARE(column(table, 0), (QStringList{"2026-05-27", "2026-05-28", "Total"}));
    // The 27th holds 24 of eth0's hours: 24 × 1000 = 24000 bytes, and 24000 / 1024 = 23.438 KB.
    // veth1 is not counted and adds nothing.
    QCOMPARE(table.item(0, 1)->text(), QString("23.438 KB"));
    // Twelve kept hours and the unwritten one.
    QCOMPARE(table.item(1, 1)->text(), QString("11.742 KB"));
    // Two bars, one for each day and none for the total row. The second bar holds 12 × 1000 kept
    // bytes plus the 24 unwritten ones, which is 12024 / 1024 = 11.742 KB.
    QCOMPARE(window->chart()->bars().size(), std::size_t{2});
    QCOMPARE(window->chart()->bars()[1].received, std::uint64_t{12 * 1000 + 24});

    // By hour: the last 48 hours that have traffic, each in its own row.
    window->periodChooser()->setCurrentIndex(0);
    // Index 0 is the hourly view: 36 kept eth0 hours, the unwritten noon hour, then the total row.
    QCOMPARE(table.rowCount(), 36 + 1 + 1);
    // The last bar is the unwritten noon hour.
    QCOMPARE(window->chart()->bars().back().received, std::uint64_t{24});
    // Index 2 groups by month, and every row falls in May 2026.
    window->periodChooser()->setCurrentIndex(2);
    QCOMPARE(column(table, 0), (QStringList{"2026-05", "Total"}));
}

void TestUsageWindow::interfaceChooserShowsAnyInterface()
{
    keep("eth0", true, Noon - 3600, 1, 1000);
    keep("veth1", false, Noon - 3600, 1, 3000);
    const auto window = open();
    QComboBox& chooser = *window->interfaceChooser();
    // Three entries: the counted total first, then one for each interface, the uncounted veth1
    // among them.
    QCOMPARE(chooser.count(), 3);
    QCOMPARE(chooser.itemText(0), QString("Counted interfaces"));
    chooser.setCurrentIndex(chooser.findText("veth1"));
    // 3000 / 1024 = 2.930 KB: choosing veth1 shows its traffic even though it is not counted.
    QCOMPARE(window->table()->item(0, 1)->text(), QString("2.930 KB"));
    window->refresh();
    QCOMPARE(chooser.currentText(), QString("veth1")); // a refresh keeps the choice
}

void TestUsageWindow::exportWritesTheShownRowsOrSaysWhyNot()
{
    keep("eth0", true, Noon - 3600, 2, 1000);
    const auto window = open();
    const QString file = m_folder.filePath("export.csv");
    // The export follows the default day view. The 11:00 and 12:00 hours add up to one row for the
    // 28th, with 2 × 1000 received and 2 × 2000 sent.
    QVERIFY(window->exportCsv(file));
    QCOMPARE(test::readFile(file), QByteArray("start,interface,received_bytes,sent_bytes\n"
                                              "2026-05-28T00:00:00+00:00,eth0,2000,4000\n"));
    QVERIFY(m_messages.shown.empty());

    // A path in a folder that does not exist fails, and exactly one message is shown, naming the
    // path.
    QVERIFY(!window->exportCsv(m_folder.filePath("no-such-folder/export.csv")));
    QCOMPARE(m_messages.shown.size(), std::size_t{1});
    QVERIFY(m_messages.shown.front().text.contains("no-such-folder/export.csv"));
}

void TestUsageWindow::reachableByKeyboardAndScreenReader()
{
    keep("eth0", true, Noon - 3600, 1, 1000);
    const auto window = open();
    // Every label must be tied to a control; a label that fails prints its text.
    for (QLabel* label : window->findChildren<QLabel*>())
        QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
    QVERIFY(!window->chart()->accessibleName().isEmpty());
    // The byte count may be written with or without a grouping comma, depending on the locale.
    QVERIFY(window->chart()->accessibleDescription().contains("1000.000 bytes") ||
            window->chart()->accessibleDescription().contains("1,000.000 bytes"));
    window->show();
    // Either activation or exposure is accepted, since a window may be shown without becoming
    // active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()) || QTest::qWaitForWindowExposed(window.get()));
    window->periodChooser()->setFocus();
    // The tab order runs from the period chooser to the interface chooser, then to the button
    // named export.
    QTest::keyClick(window.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->interfaceChooser());
    QTest::keyClick(window.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QPushButton*>("export"));
}

void TestUsageWindow::textsComeFromTheLanguageAndFit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << 1 << "Traffic history";
    QTest::newRow("Português (Brasil)") << 2 << "Histórico de tráfego";
    QTest::newRow("Svenska") << 3 << "Trafikhistorik";
    QTest::newRow("Français") << 4 << "Historique du trafic";
    QTest::newRow("Español") << 5 << "Historial de tráfico";
    QTest::newRow("Português (Portugal)") << 6 << "Histórico de tráfego";
}

void TestUsageWindow::textsComeFromTheLanguageAndFit()
{
    QFETCH(int, code);
    QFETCH(QString, title);
    // The language code goes into a temporary registry that already holds the default keys, and
    // Language resolves it from there, with texts taken from the program folder.
    test::TempRegistry registry;
    stores::createDefaultKeys(registry.store());
    const stores::RegistryAccess access(registry.store());
    QCOMPARE(access.SetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Language", code), platform::RegistryStatus::Ok);
    lang::Language language(access, ZEPHLANE_PROGRAM_DIR);
    language.ResolveLanguage();

    keep("eth0", true, Noon - 3600, 1, 1000);
    const auto window = open(&language);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowTitle(), title);
    // The header and the total row are checked against the language's own texts, not fixed
    // strings, so the same check holds for every row of the data.
    QVERIFY(window->table()->horizontalHeaderItem(1)->text() == language.LanguageText("Hist10"));
    QCOMPARE(column(*window->table(), 0).last(), language.LanguageText("Hist13"));

    // Every caption whole on screen.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A label or button narrower than its size hint would cut its caption.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    QComboBox& period = *window->periodChooser();
    // Each period text must be narrower than the chooser's width less 16 pixels.
    for (int i = 0; i < period.count(); ++i)
        QVERIFY2(period.fontMetrics().horizontalAdvance(period.itemText(i)) < period.width() - 16,
                 qPrintable(period.itemText(i)));
}

// Creates the application that the tests' windows need, then runs every slot in order.
QTEST_MAIN(TestUsageWindow)
#include "test_usage_window.moc"
