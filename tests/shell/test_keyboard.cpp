#include "desktop/main_window_fixture.h"
#include "shell/about_box.h"
#include "stats/statistics_window.h"
#include "widgets/clickable_picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace zl;

namespace {

// The focused control's name after each of `presses` Tab (or Shift+Tab) key presses.
QStringList focusPath(int presses, Qt::Key key)
{
    QStringList path;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key == Qt::Key_Backtab ? Qt::Key_Tab : key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        path << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("(none)"));
    }
    return path;
}

// The names in `order` after the first, then the first again: where Tab goes from the first round the window.
QStringList roundTrip(QStringList order)
{
    order.append(order.takeFirst());
    return order;
}

// Whether the window becomes the one that takes the keys (a window shown is activated a little later).
bool becomesActive(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Pixels of two pictures of the same size that differ clearly (by a quarter of the range in some channel).
int clearlyDifferent(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())}) >= 64)
                ++count;
        }
    }
    return count;
}

} // namespace

// The keyboard in every window, driven by real key events: Tab follows the visual order, Enter presses the
// focused button, Escape closes the statistics window, and the focus shows on every control.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabFollowsTheVisualOrder_data();
    void tabFollowsTheVisualOrder();
    void arrowsGoThroughEachGroupOfChoicesInOrder();
    void statisticsTabOrder();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInTheAboutBoxPressesTheFocusedControl();
    void escapeClosesTheStatisticsWindow();
    void focusIsPlainToSeeOnEveryControl();

private:
    stats::StatisticsWindow* openStatistics();
    shell::AboutBox* openAbout();

    std::unique_ptr<test::MainWindowFixture> m_program;
};

void TestKeyboard::init()
{
    m_program = std::make_unique<test::MainWindowFixture>();
    m_program->window.activateWindow();
    QVERIFY(becomesActive(&m_program->window));
}

void TestKeyboard::cleanup()
{
    m_program.reset();
}

stats::StatisticsWindow* TestKeyboard::openStatistics()
{
    QTest::mouseClick(m_program->window.findChild<QToolButton*>("statisticsButton"), Qt::LeftButton);
    for (auto* window : m_program->window.findChildren<stats::StatisticsWindow*>()) {
        if (window->isVisible())
            return becomesActive(window) ? window : nullptr;
    }
    return nullptr;
}

shell::AboutBox* TestKeyboard::openAbout()
{
    QTest::mouseClick(m_program->window.findChild<QToolButton*>("aboutButton"), Qt::LeftButton);
    auto* box = m_program->window.findChild<shell::AboutBox*>("AboutBox");
    return box && becomesActive(box) ? box : nullptr;
}

void TestKeyboard::tabFollowsTheVisualOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    const QStringList buttonRow{"homeButton",  "optimizationButton", "linksButton",
                                "aboutButton", "uninstallButton",    "hideButton"};
    // The flags two by two, the translators' pictures, the statistics button; then the button row.
    QTest::newRow("home page") << "homeButton"
                               << QStringList{"englishFlag",           "brazilianPortugueseFlag",
                                              "swedishFlag",           "frenchFlag",
                                              "spanishFlag",           "europeanPortugueseFlag",
                                              "translatorPagePicture", "translationTemplatePicture",
                                              "statisticsButton"} +
                                      buttonRow;
    // The chosen connection, the chosen port (the arrow keys move within each group), the check boxes from the
    // top down; then the blocker's switch above the apply button, and the button row.
    QTest::newRow("optimization page") << "optimizationButton"
                                       << QStringList{"cableOption",
                                                      "externalModemOption",
                                                      "serialPortsCheck",
                                                      "networkImportCheck",
                                                      "rememberChoicesCheck",
                                                      "serialInterruptsCheck",
                                                      "connectionLimitsCheck",
                                                      "graphicsCheck",
                                                      "priorityAndMemoryCheck",
                                                      "dmaBufferCheck",
                                                      "desktopResponseCheck",
                                                      "popupSwitchButton",
                                                      "applyButton"} +
                                              buttonRow;
}

void TestKeyboard::tabFollowsTheVisualOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    m_program->window.findChild<QToolButton*>(page)->click();
    m_program->window.findChild<QWidget*>(order.first())->setFocus(Qt::TabFocusReason);

    QCOMPARE(focusPath(order.size(), Qt::Key_Tab), roundTrip(order));
    // Back from the first: the last, and so on up to the first again.
    QStringList back = order;
    std::reverse(back.begin(), back.end());
    QCOMPARE(focusPath(order.size(), Qt::Key_Backtab), back);
}

void TestKeyboard::arrowsGoThroughEachGroupOfChoicesInOrder()
{
    m_program->window.findChild<QToolButton*>("optimizationButton")->click();
    for (const QStringList& group : {QStringList{"cableOption", "adslOption", "dialUpOption"},
                                     QStringList{"externalModemOption", "internalModemOption", "noModemOption"}}) {
        m_program->window.findChild<QWidget*>(group.first())->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusPath(group.size() - 1, Qt::Key_Down), group.mid(1));
        QStringList up = group.mid(0, group.size() - 1);
        std::reverse(up.begin(), up.end());
        QCOMPARE(focusPath(group.size() - 1, Qt::Key_Up), up);
    }
}

void TestKeyboard::statisticsTabOrder()
{
    stats::StatisticsWindow* window = openStatistics();
    QVERIFY(window);
    window->findChild<QWidget*>("tcpList")->setFocus(Qt::TabFocusReason);
    // The list shown, then the page buttons from left to right.
    const QStringList order{"tcpList", "tcpButton", "ipButton", "udpButton", "icmpInButton", "icmpOutButton"};
    QCOMPARE(focusPath(order.size(), Qt::Key_Tab), roundTrip(order));
    window->close();
}

void TestKeyboard::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("Return on the optimization button") << "optimizationButton" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on the optimization button") << "optimizationButton" << int(Qt::Key_Enter);
    QTest::newRow("Return on a flag") << "frenchFlag" << int(Qt::Key_Return);
    QTest::newRow("Return on the statistics button") << "statisticsButton" << int(Qt::Key_Return);
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    shell::MainWindow& window = m_program->window;
    auto* button = window.findChild<QAbstractButton*>(control);
    QVERIFY(button);
    int clicks = 0;
    connect(button, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks, 1);

    // What the click does shows too.
    if (control == "optimizationButton")
        QVERIFY(window.findChild<QWidget*>("optimizationPage")->isVisible());
    if (control == "frenchFlag")
        QCOMPARE(m_program->language.LanguageFile(), QString("\\French.lng"));
    if (control == "statisticsButton") {
        auto* statistics = window.findChild<stats::StatisticsWindow*>("StatisticsWindow");
        QVERIFY(statistics && becomesActive(statistics));
        // A page button of the statistics window answers Enter as well.
        auto* icmpOut = statistics->findChild<QToolButton*>("icmpOutButton");
        icmpOut->setFocus(Qt::TabFocusReason);
        QTest::keyClick(icmpOut, Qt::Key_Return);
        QCOMPARE(statistics->currentPage(), "out");
        statistics->close();
    }
}

void TestKeyboard::enterInTheAboutBoxPressesTheFocusedControl()
{
    shell::AboutBox* box = openAbout();
    QVERIFY(box);
    // On a partner's picture, Enter opens its site; the box's default button does not take the key.
    auto* partner = box->findChild<QAbstractButton*>("firstPartnerBanner");
    partner->setFocus(Qt::TabFocusReason);
    QTest::keyClick(partner, Qt::Key_Return);
    QCOMPARE(m_program->opener.opened.size(), 1);
    QVERIFY(box->isVisible());

    QPointer<shell::AboutBox> watched(box);
    auto* exit = box->findChild<QAbstractButton*>("exitButton");
    exit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(exit, Qt::Key_Return);
    QTRY_VERIFY(!watched || !watched->isVisible());
}

void TestKeyboard::escapeClosesTheStatisticsWindow()
{
    for (const char* focused : {"tcpList", "icmpInButton"}) {
        QPointer<stats::StatisticsWindow> window(openStatistics());
        QVERIFY(window);
        auto* control = window->findChild<QWidget*>(focused);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Escape);
        QTRY_VERIFY2(!window, focused);
        // The main window takes input again.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }
}

void TestKeyboard::focusIsPlainToSeeOnEveryControl()
{
    // Each control Tab reaches, drawn with the focus and again once Tab has moved on: the focus must show as
    // at least a line round it, in a colour that stands out.
    const auto checkWindow = [](QWidget* window, int controls) {
        for (int i = 0; i < controls; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* control = QApplication::focusWidget();
            QVERIFY(control && control->window() == window);
            const QImage with = control->grab().toImage();
            QTest::keyClick(control, Qt::Key_Tab);
            const QImage without = control->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), control);
            // A picture needs a frame two pixels wide all round: a thin one is lost among a flag's colours.
            const bool picture = qobject_cast<widgets::ClickablePicture*>(control);
            const int needed = (picture ? 3 : 1) * (control->width() + control->height());
            const int changed = clearlyDifferent(without, with);
            QVERIFY2(changed >= needed, qPrintable(QString("%1: %2 pixels show the focus, %3 wanted")
                                                       .arg(control->objectName())
                                                       .arg(changed)
                                                       .arg(needed)));
        }
    };
    shell::MainWindow& window = m_program->window;
    window.findChild<QWidget*>("englishFlag")->setFocus(Qt::TabFocusReason);
    checkWindow(&window, 15);
    window.findChild<QToolButton*>("optimizationButton")->click();
    window.findChild<QWidget*>("cableOption")->setFocus(Qt::TabFocusReason);
    checkWindow(&window, 19);
    // The choices the arrow keys reach show their focus as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("adslOption"));

    stats::StatisticsWindow* statistics = openStatistics();
    QVERIFY(statistics);
    statistics->findChild<QWidget*>("icmpOutButton")->setFocus(Qt::TabFocusReason);
    checkWindow(statistics, 6);
    statistics->close();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

    shell::AboutBox* about = openAbout();
    QVERIFY(about);
    about->findChild<QWidget*>("exitButton")->setFocus(Qt::TabFocusReason);
    checkWindow(about, 4);
    about->close();
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
