#include "main_window_fixture.h"
#include "tray_views.h"
#include "widgets/clickable_picture.h"
#include "widgets/image_list.h"

#include <QApplication>
#include <QExposeEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

using namespace zl;

namespace {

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

// The tray menu, once a right click on the icon has opened it.
QMenu* openMenu()
{
    // A click that reaches the icon before the tray has finished taking it in is lost: the click is tried
    // again, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (test::clickIcon(3) && QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 3000))
            return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

// Clicks the menu's entry with the X server's pointer.
bool clickEntry(const QMenu& menu, int entry)
{
    const QPoint at = menu.actionGeometry(menu.actions().value(entry)).center();
    return test::xdotool({"mousemove", "--window", QString::number(menu.winId()), QString::number(at.x()),
                          QString::number(at.y()), "click", "1"});
}

QStringList entryTexts(const QMenu& menu)
{
    QStringList read;
    for (const QAction* action : menu.actions())
        read.append(action->text());
    return read;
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
    void rightClickOpensTheMenu_data();
    void rightClickOpensTheMenu();
    void menuShowBringsTheWindowBack();
    void menuCloseEndsTheProgram();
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
    shell::MainWindow& window = m_program->window;
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(test::embeddedIcon());

    QVERIFY(test::clickIcon(1));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTrayXembed::rightClickOpensTheMenu_data()
{
    test::addTrayMenuLanguages();
}

// The menu in the language chosen with the flags; the window stays hidden.
void TestTrayXembed::rightClickOpensTheMenu()
{
    QFETCH(QString, flag);
    QFETCH(QStringList, labels);
    m_program = std::make_unique<test::MainWindowFixture>();
    shell::MainWindow& window = m_program->window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* picture = window.findChild<widgets::ClickablePicture*>(flag);
    QVERIFY(picture);
    QTest::mouseClick(picture, Qt::LeftButton);
    window.findChild<QToolButton*>("hideButton")->click();
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(test::embeddedIcon());

    QMenu* menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(entryTexts(*menu), labels);
    QTest::qWait(200);
    QVERIFY(!window.isVisible());
    menu->close();
}

void TestTrayXembed::menuShowBringsTheWindowBack()
{
    m_program = std::make_unique<test::MainWindowFixture>("/HIDE");
    shell::MainWindow& window = m_program->window;
    QTRY_VERIFY(test::embeddedIcon());
    QMenu* menu = openMenu();
    QVERIFY(menu);
    QVERIFY(clickEntry(*menu, 0));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTrayXembed::menuCloseEndsTheProgram()
{
    m_program = std::make_unique<test::MainWindowFixture>("/HIDE");
    QTRY_VERIFY(test::embeddedIcon());
    QMenu* menu = openMenu();
    QVERIFY(menu);
    QVERIFY(test::endsTheProgram([menu] { clickEntry(*menu, 1); }));
    QVERIFY(!m_program->window.isVisible());
    // The icon went with the window.
    QTRY_VERIFY(!test::embeddedIcon());
}

void TestTrayXembed::pictureChangesInTheTray()
{
    m_program = std::make_unique<test::MainWindowFixture>("/HIDE");
    QTRY_VERIFY(test::embeddedIcon());
    // Once the icon has painted the picture, the X server has it before it answers for the screen's contents:
    // both go over the same connection.
    const auto shownFor = [&](int picture) {
        QWidget* icon = test::embeddedIcon();
        if (!icon)
            return QImage();
        const PaintCounter counter(*icon);
        m_program->trayIcon.SetTrayIcon(widgets::programPicture(QString("tray/%1.svg").arg(picture)));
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
    shell::MainWindow& window = m_program->window;
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QToolButton*>("hideButton")->click();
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
    shell::MainWindow& window = m_program->window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QToolButton*>("hideButton")->click();
    QExposeEvent late(QRect(QPoint(0, 0), window.size()));
    QCoreApplication::sendEvent(window.windowHandle(), &late);
    QTest::qWait(300);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestTrayXembed)
#include "test_tray_xembed.moc"
