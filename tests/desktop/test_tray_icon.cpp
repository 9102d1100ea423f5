/*
 * Tests desktop::TrayIcon with a recording URL opener and a plain QWidget as the window it hides
 * and shows. init builds a fresh tray icon, window and menu for each test and installs the tray on
 * that window; cleanup deletes the tray icon before the window. The tests reach Qt's
 * QSystemTrayIcon as a child of the tray icon and read back its tool tip, icon and menu. They play
 * clicks by emitting its activated signal, and also check how shellOpenAddress turns a target text
 * into a URL.
 */
#include "desktop/shell_open.h"
#include "desktop/tray_icon.h"
#include "support/recording_url_opener.h"
#include "widgets/image_list.h"

#include <QDir>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

using namespace zl;

namespace {

// Counts the close events the window receives.
class CloseCounter : public QObject {
public:
    CloseCounter(QWidget& window, int& closes) : m_closes(closes) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only counts and never filters, so the window still receives and handles every close
        // event.
        m_closes += event->type() == QEvent::Close;
        return false;
    }

private:
    int& m_closes;
};

} // namespace

// The module's rules, on Qt's offscreen platform: the tray's clicks are played by emitting its signal.
class TestTrayIcon : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addressOfATarget_data();
    void addressOfATarget();
    void shellOpenHandsTheAddressToTheOpener();
    void tipIsCutTo63Characters_data();
    void tipIsCutTo63Characters();
    void iconShowsTheWindowsIconThenNewPictures();
    void onlyALeftClickBringsTheWindowBack_data();
    void onlyALeftClickBringsTheWindowBack();
    void removedTrayIgnoresLaterCalls();
    void menuShowsAndCloses();

private:
    // This is null once the tray has been removed, which removedTrayIgnoresLaterCalls checks.
    QSystemTrayIcon* systemTrayIcon() const { return m_trayIcon->findChild<QSystemTrayIcon*>(); }

    test::RecordingUrlOpener m_opener;
    std::unique_ptr<desktop::TrayIcon> m_trayIcon;
    std::unique_ptr<QWidget> m_window;
    QMenu* m_menu = nullptr;
};

void TestTrayIcon::init()
{
    // The opener lives as long as the test object, so the records of earlier tests are cleared
    // first.
    m_opener.opened.clear();
    m_opener.owners.clear();
    m_trayIcon = std::make_unique<desktop::TrayIcon>(m_opener);
    m_window = std::make_unique<QWidget>();
    // The window gets its icon before the tray is installed, because the tray starts out showing
    // that icon.
    m_window->setWindowIcon(widgets::programPicture("icon.svg"));
    // The menu is a child of the window, so resetting m_window in cleanup deletes it too.
    m_menu = new QMenu("Fechar", m_window.get());
    m_trayIcon->TrayInstall(m_window.get(), m_menu);
}

void TestTrayIcon::cleanup()
{
    // The tray icon goes first, while the window it was installed on still exists.
    m_trayIcon.reset();
    m_window.reset();
}

void TestTrayIcon::addressOfATarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("web page") << "https://zephlane.example/links.html" << QUrl("https://zephlane.example/links.html");
    QTest::newRow("query") << "http://zephlane.example/translator.asp?p=Swedish"
                           << QUrl("http://zephlane.example/translator.asp?p=Swedish");
    QTest::newRow("mail") << "mailto:team@zephlane.example" << QUrl("mailto:team@zephlane.example");
    QTest::newRow("path") << "/opt/zephlane/English.txt" << QUrl("file:///opt/zephlane/English.txt");
    // Doubled separators and "." components are expected to be removed from the path.
    QTest::newRow("path with doubled separators")
        << "/opt//zephlane/./English.txt" << QUrl("file:///opt/zephlane/English.txt");
    QTest::newRow("shell characters stay in the path")
        << "/tmp/a b;$(touch x)'&.txt" << QUrl::fromLocalFile("/tmp/a b;$(touch x)'&.txt");
    // A relative path is expected to resolve against the current folder at the time of the call.
    QTest::newRow("relative path") << "English.txt" << QUrl::fromLocalFile(QDir::current().filePath("English.txt"));
    QTest::newRow("empty") << "" << QUrl();
    // Empty or blank text gives an empty URL, and shellOpenHandsTheAddressToTheOpener shows that
    // such a URL never reaches the opener.
    QTest::newRow("blank") << "  " << QUrl();
}

void TestTrayIcon::addressOfATarget()
{
    QFETCH(QString, target);
    QFETCH(QUrl, address);
    QCOMPARE(desktop::shellOpenAddress(target), address);
}

void TestTrayIcon::shellOpenHandsTheAddressToTheOpener()
{
    m_trayIcon->ShellOpen(m_window.get(), "https://zephlane.example/");
    // The empty target reaches the opener as nothing, so only two of these three calls are
    // recorded.
    m_trayIcon->ShellOpen(m_window.get(), "");
    m_trayIcon->ShellOpen(nullptr, "/opt/zephlane/English.txt");
    QCOMPARE(m_opener.opened,
             (QList<QUrl>{QUrl("https://zephlane.example/"), QUrl("file:///opt/zephlane/English.txt")}));
    // The owner passed along is the window that was given, or null where none was given.
    QCOMPARE(m_opener.owners, (QList<QPointer<QWidget>>{m_window.get(), nullptr}));
}

void TestTrayIcon::tipIsCutTo63Characters_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    const QString seventy = QString("0123456789").repeated(7);
    QTest::newRow("name") << "Zephlane"
                          << "Zephlane";
    // 70 characters are cut down to the first 63.
    QTest::newRow("70 characters") << seventy << seventy.left(63);
    QTest::newRow("63 characters") << seventy.left(63) << seventy.left(63);
    // A character outside the basic plane is two UTF-16 units; it is never cut in half.
    const QString wide = QString::fromUtf8("\xF0\x9F\x93\xB6");
    // 62 characters plus one two-unit character make 64 units. A cut at 63 would split that pair,
    // so only the first 62 are shown and the x after them is dropped too.
    QTest::newRow("wide character at the cut") << seventy.left(62) + wide + "x" << seventy.left(62);
    QTest::newRow("empty") << ""
                           << "";
}

void TestTrayIcon::tipIsCutTo63Characters()
{
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    m_trayIcon->SetTrayTip(tip);
    QCOMPARE(systemTrayIcon()->toolTip(), shown);
}

void TestTrayIcon::iconShowsTheWindowsIconThenNewPictures()
{
    QSystemTrayIcon* icon = systemTrayIcon();
    // Compared by cacheKey, so it must be the window's very icon, not merely one that looks the
    // same.
    QCOMPARE(icon->icon().cacheKey(), m_window->windowIcon().cacheKey());

    // A null icon keeps the current picture, both before any picture has been set and after one
    // has.
    m_trayIcon->SetTrayIcon(QIcon());
    QCOMPARE(icon->icon().cacheKey(), m_window->windowIcon().cacheKey());

    const QIcon both = widgets::programPicture("tray/4.svg");
    m_trayIcon->SetTrayIcon(both);
    QCOMPARE(icon->icon().cacheKey(), both.cacheKey());
    m_trayIcon->SetTrayIcon(QIcon());
    QCOMPARE(icon->icon().cacheKey(), both.cacheKey());
}

void TestTrayIcon::onlyALeftClickBringsTheWindowBack_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("back");
    QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("right click") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("second press of a double click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
}

void TestTrayIcon::onlyALeftClickBringsTheWindowBack()
{
    QFETCH(int, reason);
    QFETCH(bool, back);
    // Minimized before hiding, so a window that comes back must also have left its minimized
    // state.
    m_window->showMinimized();
    m_window->hide();

    emit systemTrayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(m_window->isVisible(), back);
    // No click reason may leave a popup such as the menu open.
    QVERIFY(!QApplication::activePopupWidget());
    if (back) {
        QVERIFY(!m_window->isMinimized());
        // Activation goes through the window system, so the test waits for it rather than checking
        // at once.
        QTRY_VERIFY(m_window->isActiveWindow());
    }
}

void TestTrayIcon::removedTrayIgnoresLaterCalls()
{
    // After TrayRemove, the calls that follow, and a second TrayRemove, must find no Qt tray icon
    // and do nothing.
    m_trayIcon->TrayRemove();
    QVERIFY(!systemTrayIcon());
    m_trayIcon->SetTrayTip("Zephlane");
    m_trayIcon->SetTrayIcon(widgets::programPicture("tray/2.svg"));
    m_trayIcon->TrayRemove();
    QVERIFY(!systemTrayIcon());

    // Installed again, it shows the window's icon anew.
    m_trayIcon->TrayInstall(m_window.get(), m_menu);
    // The picture set while the tray was removed is not kept, so the window's icon is shown again.
    QCOMPARE(systemTrayIcon()->icon().cacheKey(), m_window->windowIcon().cacheKey());
}

// The icon's menu: its entries take their texts as given, then show the window as a left click does, or close
// it as its close button does.
void TestTrayIcon::menuShowsAndCloses()
{
    m_trayIcon->SetTrayMenuTexts("Visa", QString::fromUtf8("Stäng"));
    // The menu the tray shows is the very menu given at install.
    QCOMPARE(systemTrayIcon()->contextMenu(), m_menu);
    const QList<QAction*> entries = m_menu->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->text(), "Visa");
    QCOMPARE(entries.at(1)->text(), QString::fromUtf8("Stäng"));

    m_window->showMinimized();
    m_window->hide();
    entries.at(0)->trigger();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    QTRY_VERIFY(m_window->isActiveWindow());

    // The window is closed once the menu has handed out the click.
    int closes = 0;
    CloseCounter counter(*m_window, closes);
    entries.at(1)->trigger();
    // Right after the trigger nothing is closed yet; the close arrives through the event loop,
    // which QTRY_COMPARE runs while it waits.
    QCOMPARE(closes, 0);
    QTRY_COMPARE(closes, 1);
    QVERIFY(!m_window->isVisible());

    // Installed again, the menu has its two entries, not four, with the texts given before.
    m_trayIcon->TrayInstall(m_window.get(), m_menu);
    QCOMPARE(m_menu->actions().size(), 2);
    QCOMPARE(m_menu->actions().at(0)->text(), "Visa");
}

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"
