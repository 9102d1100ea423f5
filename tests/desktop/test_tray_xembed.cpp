#include "main_window_fixture.h"
#include "widgets/image_list.h"

#include <QApplication>
#include <QExposeEvent>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

using namespace zl;

namespace {

// Whether the tray has taken the window in and shows it: its parent is no longer the root window.
bool inTray(const QWidget& icon)
{
    QProcess info;
    info.start("xwininfo", {"-tree", "-stats", "-id", QString::number(icon.winId())});
    if (!info.waitForFinished(10000) || info.exitCode() != 0)
        return false;
    bool embedded = false;
    bool viewable = false;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        embedded = embedded || (line.contains("Parent window id:") && !line.contains("(the root window)"));
        viewable = viewable || line.contains("Map State: IsViewable");
    }
    return embedded && viewable;
}

// The small window Qt embeds into the tray for the icon, once the tray holds it.
QWidget* embeddedIcon()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->isVisible() &&
            inTray(*widget))
            return widget;
    }
    return nullptr;
}

// Counts the paint events of a widget while it lives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

    int painted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted += event->type() == QEvent::Paint;
        return false;
    }
};

// Moves the pointer onto the icon from elsewhere, as a hand would, and clicks.
bool clickIcon(int button)
{
    QWidget* icon = embeddedIcon();
    return icon && test::xdotool({"mousemove", "0", "450"}) &&
           test::xdotool(
               {"mousemove", "--window", QString::number(icon->winId()), "11", "11", "click", QString::number(button)});
}

} // namespace

// The tray as an XEmbed host (trayer) under a window manager (openbox), clicked with the X server's own
// pointer.
class TestTrayXembed : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void leftClickBringsTheWindowBack_data();
    void leftClickBringsTheWindowBack();
    void rightClickDoesNothing();
    void pictureChangesInTheTray();
    void windowMappedFromOutsideIsPainted();
    void lateExposeDoesNotUndoAHide();

private:
    std::unique_ptr<test::MainWindowFixture> m_program;
};

void TestTrayXembed::initTestCase()
{
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
}

void TestTrayXembed::cleanup()
{
    m_program.reset();
}

void TestTrayXembed::leftClickBringsTheWindowBack_data()
{
    test::addWaysOfHiding();
}

void TestTrayXembed::leftClickBringsTheWindowBack()
{
    QFETCH(QString, how);
    m_program = test::startHidden(how);
    QVERIFY(m_program);
    shell::Form2& window = m_program->window;
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(embeddedIcon());

    QVERIFY(clickIcon(1));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTrayXembed::rightClickDoesNothing()
{
    m_program = std::make_unique<test::MainWindowFixture>("/HIDE");
    QTRY_VERIFY(embeddedIcon());
    QVERIFY(clickIcon(3));
    QTest::qWait(300);
    QVERIFY(!m_program->window.isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

void TestTrayXembed::pictureChangesInTheTray()
{
    m_program = std::make_unique<test::MainWindowFixture>("/HIDE");
    QTRY_VERIFY(embeddedIcon());
    // The window's own ticks would put the picture of the machine's traffic in between.
    disconnect(&m_program->window, &shell::Form2::trayIconPicture, nullptr, nullptr);
    // Once the icon has painted the picture, the X server has it before it answers for the screen's contents:
    // both go over the same connection.
    const auto shownFor = [&](int picture) {
        QWidget* icon = embeddedIcon();
        if (!icon)
            return QImage();
        const PaintCounter counter(*icon);
        m_program->apiStuff.SetTrayIcon(widgets::programPicture(QString("tray/%1.svg").arg(picture)));
        return QTest::qWaitFor([&] { return counter.painted > 0; }) ? test::onScreen(*icon) : QImage();
    };
    const QImage none = shownFor(1);
    const QImage both = shownFor(4);
    QVERIFY(!none.isNull());
    QVERIFY(none != both);
    QCOMPARE(shownFor(1), none);
}

// Qt paints only windows it shows itself: a hidden window that the desktop maps again must still be drawn.
void TestTrayXembed::windowMappedFromOutsideIsPainted()
{
    m_program = std::make_unique<test::MainWindowFixture>();
    shell::Form2& window = m_program->window;
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QToolButton*>("Command2")->click();
    QTRY_VERIFY(!window.isVisible());

    QVERIFY(test::xdotool({"windowmap", QString::number(window.winId())}));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

// An expose sent before the window was hidden may arrive after the hide: the window stays hidden.
void TestTrayXembed::lateExposeDoesNotUndoAHide()
{
    m_program = std::make_unique<test::MainWindowFixture>();
    shell::Form2& window = m_program->window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QToolButton*>("Command2")->click();
    QExposeEvent late(QRect(QPoint(0, 0), window.size()));
    QCoreApplication::sendEvent(window.windowHandle(), &late);
    QTest::qWait(300);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestTrayXembed)
#include "test_tray_xembed.moc"
