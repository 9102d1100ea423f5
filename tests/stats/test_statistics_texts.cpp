/*
 * Opens the statistics window over the live kernel reader in each of six languages and checks its
 * texts against the Language's own lookups. init builds a temporary registry with default keys, a
 * registry access over it, and a Language reading from the program folder. cleanup tears these
 * down in reverse order. Each test writes a language code into the registry and resolves it before
 * opening the window. A partial language file written by hand checks the fallback to English. The
 * fit test shows the window and measures each caption, button, heading and row name against the
 * room it gets.
 */
#include "lang/language.h"
#include "lang/language_table.h"
#include "platform/network/kernel_protocol_statistics.h"
#include "stats/statistics_window.h"
#include "stats/stats_rows.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/recording_message_boxes.h"
#include "support/registry_written.h"
#include "support/temp_registry.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTableWidget>
#include <memory>

using namespace zl;

// The statistics window speaks the program's language, with English wherever a file lacks a text, and every
// text fits its place (the test runs at several scale factors).
class TestStatisticsTexts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textsComeFromTheLanguage_data();
    void textsComeFromTheLanguage();
    void missingTextsAreEnglish();
    void textsFitTheirPlaces_data();
    void textsFitTheirPlaces();

private:
    // Builds a window with no parent over a fresh KernelProtocolStatistics reader and loads it
    // before returning, so every row is filled. The language may be null, which
    // missingTextsAreEnglish relies on.
    std::unique_ptr<stats::StatisticsWindow> open(const lang::Language* language);
    // The Language takes its choice from the registry, so the code is written first and
    // ResolveLanguage must follow. Without that call, the window would open in whatever language
    // was resolved before.
    void useLanguage(int code);
    // Shared data for both data-driven tests: the code useLanguage writes, the expected window
    // title, and the expected value-column heading.
    static void addLanguageRows();

    // Each of these is built over the one before it, so each must outlive the next; cleanup resets
    // them last-built first.
    std::unique_ptr<test::TempRegistry> m_registry;
    test::RecordingMessageBoxes m_messages;
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
};

void TestStatisticsTexts::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    // Default keys must exist before RegistryAccess and Language read the store.
    stores::createDefaultKeys(m_registry->store());
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    m_language = std::make_unique<lang::Language>(*m_registryAccess, ZEPHLANE_PROGRAM_DIR);
}

void TestStatisticsTexts::cleanup()
{
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
}

std::unique_ptr<stats::StatisticsWindow> TestStatisticsTexts::open(const lang::Language* language)
{
    auto window = std::make_unique<stats::StatisticsWindow>(std::make_unique<platform::KernelProtocolStatistics>(),
                                                            nullptr, language);
    window->load();
    return window;
}

void TestStatisticsTexts::useLanguage(int code)
{
    test::written(m_registryAccess->SetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Language", code));
    m_language->ResolveLanguage();
}

void TestStatisticsTexts::addLanguageRows()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    // Code 1, English, is the only language in which a translated button caption may equal the
    // built-in caption, as the check further down relies on.
    QTest::newRow("English") << 1 << "Statistics"
                             << "Value";
    QTest::newRow("Português (Brasil)") << 2 << "Estatísticas"
                                        << "Valor";
    QTest::newRow("Svenska") << 3 << "Statistik"
                             << "Värde";
    QTest::newRow("Français") << 4 << "Statistiques"
                              << "Valeur";
    QTest::newRow("Español") << 5 << "Estadísticas"
                             << "Valor";
    QTest::newRow("Português (Portugal)") << 6 << "Estatísticas"
                                          << "Valor";
}

void TestStatisticsTexts::textsComeFromTheLanguage_data()
{
    addLanguageRows();
}

void TestStatisticsTexts::textsComeFromTheLanguage()
{
    QFETCH(int, code);
    QFETCH(QString, title);
    QFETCH(QString, value);
    useLanguage(code);
    const auto window = open(m_language.get());

    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<QLabel*>("captionLabel")->text(), title);
    // Every page must show the language's "Value" text over column 1 and its Stat2 text over
    // column 0.
    for (const stats::StatsPage& page : stats::statsPages()) {
        auto* list = window->findChild<QTableWidget*>(page.list);
        QCOMPARE(list->horizontalHeaderItem(1)->text(), value);
        QCOMPARE(list->horizontalHeaderItem(0)->text(), m_language->LanguageText("Stat2"));
        const QString caption = window->findChild<QToolButton*>(page.button)->text();
        // A page with a caption key takes its button text from the language. Outside English that
        // text must differ from the built-in caption, so a silent fallback would fail here. A page
        // without a key keeps its fixed caption in every language.
        if (page.captionKey) {
            QCOMPARE(caption, m_language->LanguageText(page.captionKey));
            if (code != 1)
                QVERIFY2(caption != page.caption, qPrintable(caption));
        } else {
            QCOMPARE(caption, QString(page.caption));
        }
        QCOMPARE(list->rowCount(), int(page.rows.size()));
        for (int row = 0; row < list->rowCount(); ++row) {
            // Row keys count from 1: row 1 reads the prefix followed by "2", which is why Tcp2 in
            // the partial file below lands on the TCP page's second row.
            const QString key = page.rowKeyPrefix + QString::number(row + 1);
            const QString expected = m_language->LanguageText(key);
            // An empty expected text would let an empty cell pass the comparison below, so each
            // key must have a text.
            QVERIFY2(!expected.isEmpty(), qPrintable(key));
            QCOMPARE(list->item(row, 0)->text(), expected);
        }
    }
}

void TestStatisticsTexts::missingTextsAreEnglish()
{
    // Without a language, and with a file that has only the title, whatever is missing reads as it always did.
    QTemporaryDir folder;
    // The file gives only Stat1, the title, and Tcp2, one row name; every other text must come
    // from the built-in English.
    QVERIFY(test::writeFile(folder.filePath("Swedish.lng"), "[Language]\nStat1=Statistik\nTcp2=Minsta tidsgräns\n"));
    lang::Language partial(*m_registryAccess, folder.path());
    partial.setLanguageFile("\\Swedish.lng");

    // Null means no language at all. Both cases must read the same wherever the partial file has
    // no text.
    const lang::Language* const languages[] = {nullptr, &partial};
    for (const lang::Language* language : languages) {
        const auto window = open(language);
        QCOMPARE(window->windowTitle(), QString(language ? "Statistik" : "Statistics"));
        auto* tcp = window->findChild<QTableWidget*>("tcpList");
        QCOMPARE(tcp->horizontalHeaderItem(0)->text(), QString("Parameter"));
        QCOMPARE(tcp->horizontalHeaderItem(1)->text(), QString("Value"));
        QCOMPARE(tcp->item(0, 0)->text(), QString("Timeout algorithm"));
        QCOMPARE(tcp->item(1, 0)->text(), QString(language ? "Minsta tidsgräns" : "Minimum timeout"));
        QCOMPARE(tcp->item(10, 0)->text(), QString("Segment sent"));
        QCOMPARE(window->findChild<QToolButton*>("icmpInButton")->text(), QString("ICMP(in)"));
        auto* ip = window->findChild<QTableWidget*>("ipList");
        QCOMPARE(ip->item(5, 0)->text(), QString("datagrams forwarded"));
    }
}

void TestStatisticsTexts::textsFitTheirPlaces_data()
{
    addLanguageRows();
}

void TestStatisticsTexts::textsFitTheirPlaces()
{
    QFETCH(int, code);
    useLanguage(code);
    const auto window = open(m_language.get());
    // Shown and exposed, so that geometry, column widths and fonts are the laid-out ones.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    auto* caption = window->findChild<QLabel*>("captionLabel");
    // The caption label must lie wholly inside the window.
    QVERIFY2(window->rect().contains(caption->geometry()), qPrintable(caption->text()));
    for (const stats::StatsPage& page : stats::statsPages()) {
        const auto* button = window->findChild<QToolButton*>(page.button);
        const QFontMetrics buttonMetrics = button->fontMetrics();
        // The text's advance plus 8 px must fit the button. For example, a 60 px caption needs a
        // button at least 68 px wide.
        QVERIFY2(buttonMetrics.horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(button->text()));

        auto* list = window->findChild<QTableWidget*>(page.list);
        // Only the current page's list is visible. This one is shown for its measurements and
        // hidden again at the end of the loop, so pages are measured one at a time.
        list->show();
        const QFontMetrics metrics = list->fontMetrics();
        for (int column = 0; column < 2; ++column) {
            const QString heading = list->horizontalHeaderItem(column)->text();
            // Each heading needs its advance plus 12 px within its header section.
            QVERIFY2(metrics.horizontalAdvance(heading) + 12 <= list->horizontalHeader()->sectionSize(column),
                     qPrintable(heading));
        }
        // Where the list draws a row's name: the cell less its picture and the text's margins.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int row = 0; row < list->rowCount(); ++row) {
            QTableWidgetItem* item = list->item(row, 0);
            // The option is set up like an item with both an icon and text, so the style's text
            // rectangle is what is left of the cell after the picture.
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.rect = list->visualItemRect(item);
            // The rectangle is held to column 0's width, so the text room is that of the laid-out
            // column.
            option.rect.setWidth(list->columnWidth(0));
            option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
            option.decorationSize = list->iconSize();
            option.icon = item->icon();
            option.text = item->text();
            option.font = list->font();
            const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
            // The text needs its advance plus the margin on both sides. For example, a 150 px name
            // with a 3 px margin needs 156 px of text room.
            const int needed = metrics.horizontalAdvance(item->text()) + 2 * margin;
            QVERIFY2(needed <= text.width(), qPrintable(QString("%1 \"%2\" needs %3 px, has %4")
                                                            .arg(page.list, item->text())
                                                            .arg(needed)
                                                            .arg(text.width())));
        }
        list->hide();
    }
}

// Builds the application and runs each slot, with init and cleanup around every test function and
// every data row.
QTEST_MAIN(TestStatisticsTexts)
#include "test_statistics_texts.moc"
