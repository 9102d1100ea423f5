/*
 * Builds the main window once per shipped language, with the program's real language files and
 * default registry keys, and checks that text stays inside its controls. Each test first stores
 * the language code and then constructs and loads the window. Captions, labels and buttons are
 * measured with their own font metrics. Borders are found by reading pixels from grabbed images.
 * Data-driven tests take one row for each entry in lang::languageTable.
 */
#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "lang/language_table.h"
#include "platform/network/interface_table.h"
#include "shell/main_window.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/registry_written.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"
#include "traffic/connection_text.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace zl;
using namespace std::chrono_literals;

// Every text of the main window stays inside its control, in every language the program ships.
class TestMainWindowLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void longestConnectionTextFitsItsLabel_data();
    void longestConnectionTextFitsItsLabel();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void graphBoxIsClosedOnEverySide();
    void buttonRowEndsTheWindow();
    void buttonRowHasABorderOnEverySide();
    void buttonRowIsTheSameBesideEitherPage();
    void sharedCaptionButtonsAreToldApart_data();
    void sharedCaptionButtonsAreToldApart();

private:
    std::unique_ptr<shell::MainWindow> makeWindow(int language);
    static void addLanguageRows();

    // The registry is rebuilt for each test, while m_traffic is a plain member kept across tests.
    std::unique_ptr<test::TempRegistry> m_registry;
    test::RecordingMessageBoxes m_messages;
    test::RecordingUrlOpener m_opener;
    std::unique_ptr<desktop::TrayIcon> m_trayIcon;
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
    test::ScriptedTraffic m_traffic;
};

void TestMainWindowLayout::init()
{
    m_registry = std::make_unique<test::TempRegistry>();
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    // Creates the default keys first, so that makeWindow's write of the Language value has a key
    // to go into.
    stores::createDefaultKeys(m_registry->store());
    // Uses the program's own language files rather than marked ones, so the real text lengths are
    // measured.
    m_language = std::make_unique<lang::Language>(*m_registryAccess, ZEPHLANE_PROGRAM_DIR);
    m_trayIcon = std::make_unique<desktop::TrayIcon>(m_opener);
    m_optimizer =
        std::make_unique<test::QuietOptimizer>(*m_registryAccess, m_messages, *m_language, ZEPHLANE_PROGRAM_DIR);
}

void TestMainWindowLayout::cleanup()
{
    // Dependants are released before the language, registry access and registry they refer to.
    m_optimizer.reset();
    m_trayIcon.reset();
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
}

std::unique_ptr<shell::MainWindow> TestMainWindowLayout::makeWindow(int language)
{
    // The language must be stored before the window is built, as load reads it.
    test::written(m_registryAccess->SetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Language", language));
    auto window = std::make_unique<shell::MainWindow>(*m_registryAccess, *m_language, m_messages, *m_trayIcon,
                                                      **m_optimizer, m_traffic.monitor,
                                                      shell::StartupFacts{{}, "/tmp", "Windows NT", 17179869184});
    window->load();
    return window;
}

void TestMainWindowLayout::addLanguageRows()
{
    QTest::addColumn<int>("language");
    // Each row is named after the language's native name and carries its code.
    for (const lang::LanguageEntry& entry : lang::languageTable())
        QTest::newRow(entry.nativeName) << entry.code;
}

void TestMainWindowLayout::longestConnectionTextFitsItsLabel_data()
{
    addLanguageRows();
}

void TestMainWindowLayout::longestConnectionTextFitsItsLabel()
{
    QFETCH(int, language);
    const auto window = makeWindow(language);
    auto* connectionLabel = window->findChild<QLabel*>("connectionLabel");
    QVERIFY(connectionLabel);

    // An adapter with a long hardware name, totals in the gigabytes and 10 Gbit/s: eight lines.
    platform::InterfaceRow ethernet;
    ethernet.type = platform::if_type::Ethernet;
    ethernet.description = "Intel Corporation 82574L Gigabit Network Connection";
    const QLocale locale;
    const auto languageText = [this](const QString& key) { return m_language->LanguageText(key); };
    const auto direction = [&](const char* heading) {
        // 987654321098 bytes gives totals in the hundreds of gigabytes, and 1250000000 bytes per 1
        // s is 1250000000 × 8 = 10 Gbit/s.
        return traffic::DirectionLines(languageText(heading), 987654321098, 1250000000, 1s, languageText, locale);
    };
    const QString text =
        traffic::InterfaceCaption(&ethernet, languageText) + "\r\n" + direction("Out4") + "\r\n" + direction("Out5");
    // Seven line breaks make eight lines: the caption, then the two blocks for Out4 and Out5.
    QCOMPARE(text.count('\n'), 7);
    connectionLabel->setText(text);

    // Measures with word wrap inside the contents rectangle, so long lines that wrap add to the
    // height.
    const QRect needed = connectionLabel->fontMetrics().boundingRect(
        connectionLabel->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    QVERIFY2(needed.height() <= connectionLabel->height(),
             qPrintable(QString("text %1 px high, label %2 px").arg(needed.height()).arg(connectionLabel->height())));
    // The graph box below the label does not cover its last line.
    auto* graph = window->findChild<QWidget*>("graphDisplay");
    QVERIFY(graph);
    // The label's top plus the measured text height may not pass the top of the graph.
    QVERIFY(connectionLabel->y() + needed.height() <= graph->y());
}

void TestMainWindowLayout::captionsFitTheirControls_data()
{
    addLanguageRows();
}

void TestMainWindowLayout::captionsFitTheirControls()
{
    QFETCH(int, language);
    const auto window = makeWindow(language);
    window->findChild<QToolButton*>("optimizationButton")->click(); // fills the optimization page's captions

    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // Uses each label's own alignment and wrap setting, so it is measured the way it is drawn.
        const int flags = label->alignment() | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        // The whole measured rectangle must lie within the contents, so both width and height are
        // checked.
        QVERIFY2(label->contentsRect().contains(needed), qPrintable(QString("%1 \"%2\" needs %3x%4, has %5x%6")
                                                                        .arg(label->objectName(), label->text())
                                                                        .arg(needed.width())
                                                                        .arg(needed.height())
                                                                        .arg(label->width())
                                                                        .arg(label->height())));
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        // Size hints ask for more margin than the controls need: a picture button must hold its picture over
        // its caption with a few pixels to spare, an option its mark and caption on one line.
        const auto* tool = qobject_cast<const QToolButton*>(button);
        const QFontMetrics metrics = button->fontMetrics();
        // A tool button needs its text width plus 8 across, and its icon height, one text line and
        // 4 pixels down. Any other button needs its hint's width but only one text line of height.
        const QSize needed = tool ? QSize(metrics.horizontalAdvance(button->text()) + 8,
                                          button->iconSize().height() + metrics.height() + 4)
                                  : QSize(button->sizeHint().width(), metrics.height());
        QVERIFY2(needed.width() <= button->width() && needed.height() <= button->height(),
                 qPrintable(QString("%1 \"%2\" needs %3x%4, has %5x%6")
                                .arg(button->objectName(), button->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(button->width())
                                .arg(button->height())));
    }
}

void TestMainWindowLayout::graphBoxIsClosedOnEverySide()
{
    const auto window = makeWindow(1);
    auto* graph = window->findChild<QWidget*>("graphDisplay");
    QVERIFY(graph);
    const QImage shot = graph->grab().toImage();
    const QColor page = graph->parentWidget()->palette().color(QPalette::Base);
    // Samples the middle of each edge of the grab; a pixel there in the page's Base colour would
    // mean that side has no border.
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    for (const QPoint edge :
         {QPoint(0, bottom / 2), QPoint(right, bottom / 2), QPoint(right / 2, 0), QPoint(right / 2, bottom)})
        QVERIFY2(shot.pixelColor(edge) != page, qPrintable(QString("edge at %1,%2").arg(edge.x()).arg(edge.y())));
}

void TestMainWindowLayout::buttonRowEndsTheWindow()
{
    const auto window = makeWindow(1);
    auto* buttonRow = window->findChild<QWidget*>("buttonRow");
    QVERIFY(buttonRow);
    // The window manager adds the title bar and the borders; the area inside is as wide as the button row and
    // ends with it.
    QCOMPARE(window->size(), QSize(widgets::twips(9855), widgets::twips(5520 + 975)));
    QCOMPARE(buttonRow->geometry(),
             QRect(0, widgets::twips(5520), window->width(), window->height() - widgets::twips(5520)));
    const QList<QToolButton*> buttons = buttonRow->findChildren<QToolButton*>();
    // Six tool buttons must sit in the row, each fully inside it.
    QCOMPARE(buttons.size(), 6);
    for (const QToolButton* button : buttons)
        QVERIFY2(buttonRow->rect().contains(button->geometry()), qPrintable(button->objectName()));
}

namespace {

// Whether one of the first pixels from `edge` inwards is clearly darker than the surface further in.
bool lineAt(const QImage& shot, QPoint edge, QPoint inwards)
{
    // The surface is sampled 8 steps inside the edge, past any border. A pixel among the first
    // three counts as a line when it is more than 40 darker: against a surface of 200, a pixel of
    // 150 counts and one of 170 does not.
    const int surface = shot.pixelColor(edge + 8 * inwards).lightness();
    for (int step = 0; step < 3; ++step) {
        if (shot.pixelColor(edge + step * inwards).lightness() < surface - 40)
            return true;
    }
    return false;
}

} // namespace

void TestMainWindowLayout::buttonRowHasABorderOnEverySide()
{
    const auto window = makeWindow(1);
    auto* buttonRow = window->findChild<QWidget*>("buttonRow");
    QVERIFY(buttonRow);
    const QImage shot = window->grab().toImage();
    const QRect row = buttonRow->geometry();
    // Between the links and the About buttons nothing covers the frame's top and bottom.
    const int gap = (window->findChild<QWidget*>("linksButton")->geometry().right() +
                     window->findChild<QWidget*>("aboutButton")->geometry().left()) /
                    2;
    const struct {
        const char* side;
        QPoint edge;
        QPoint inwards;
    } sides[] = {
        {"top", {gap, row.top()}, {0, 1}},
        {"bottom", {gap, row.bottom()}, {0, -1}},
        {"left", {row.left(), row.center().y()}, {1, 0}},
        {"right", {row.right(), row.center().y()}, {-1, 0}},
    };
    for (const auto& [side, edge, inwards] : sides)
        QVERIFY2(lineAt(shot, edge, inwards), side);
}

// Both pages reach down to the row's top edge, which stays in front of either.
void TestMainWindowLayout::buttonRowIsTheSameBesideEitherPage()
{
    const auto window = makeWindow(1);
    const QRect row = window->findChild<QWidget*>("buttonRow")->geometry();
    const QImage besideHome = window->grab(row).toImage();
    window->findChild<QToolButton*>("optimizationButton")->click();
    QVERIFY(window->findChild<QWidget*>("optimizationPage")->isVisible());
    // The row must look the same pixel for pixel after the page switch, so neither page may draw
    // over it.
    QCOMPARE(window->grab(row).toImage(), besideHome);
}

void TestMainWindowLayout::sharedCaptionButtonsAreToldApart_data()
{
    addLanguageRows();
}

void TestMainWindowLayout::sharedCaptionButtonsAreToldApart()
{
    QFETCH(int, language);
    const auto window = makeWindow(language);
    auto* home = window->findChild<QToolButton*>("homeButton");
    auto* statistics = window->findChild<QToolButton*>("statisticsButton");
    QVERIFY(home && statistics);
    // The two buttons share a caption in every language, which is why their descriptions must
    // differ.
    QCOMPARE(home->text(), statistics->text());

    const QString homeText = QAccessible::queryAccessibleInterface(home)->text(QAccessible::Description);
    const QString statisticsText = QAccessible::queryAccessibleInterface(statistics)->text(QAccessible::Description);
    // The descriptions are the language's Desc1 and Desc2 texts, and must be neither empty nor
    // equal.
    QCOMPARE(homeText, m_language->LanguageText("Desc1"));
    QCOMPARE(statisticsText, m_language->LanguageText("Desc2"));
    QVERIFY(!homeText.isEmpty() && !statisticsText.isEmpty());
    QVERIFY(homeText != statisticsText);
    // Shown to the mouse too: the captions alone do not tell them apart.
    QCOMPARE(home->toolTip(), homeText);
    QCOMPARE(statistics->toolTip(), statisticsText);
}

QTEST_MAIN(TestMainWindowLayout)
#include "test_main_window_layout.moc"
