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
        m_closes += event->type() == QEvent::Close;
        return false;
    }

private:
    int& m_closes;
};

} // namespace

// The module's rules, on Qt's offscreen platform: the tray's clicks are played by emitting its signal.
class TestApiStuff : public QObject {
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
    QSystemTrayIcon* trayIcon() const { return m_apiStuff->findChild<QSystemTrayIcon*>(); }

    test::RecordingUrlOpener m_opener;
    std::unique_ptr<desktop::APIStuff> m_apiStuff;
    std::unique_ptr<QWidget> m_window;
    QMenu* m_menu = nullptr;
};

void TestApiStuff::init()
{
    m_opener.opened.clear();
    m_opener.owners.clear();
    m_apiStuff = std::make_unique<desktop::APIStuff>(m_opener);
    m_window = std::make_unique<QWidget>();
    m_window->setWindowIcon(widgets::programPicture("icon.svg"));
    m_menu = new QMenu("Fechar", m_window.get());
    m_apiStuff->TrayInstall(m_window.get(), m_menu);
}

void TestApiStuff::cleanup()
{
    m_apiStuff.reset();
    m_window.reset();
}

void TestApiStuff::addressOfATarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("web page") << "https://zephlane.example/links.html" << QUrl("https://zephlane.example/links.html");
    QTest::newRow("query") << "http://zephlane.example/translator.asp?p=Swedish"
                           << QUrl("http://zephlane.example/translator.asp?p=Swedish");
    QTest::newRow("mail") << "mailto:team@zephlane.example" << QUrl("mailto:team@zephlane.example");
    QTest::newRow("path") << "/opt/zephlane/English.txt" << QUrl("file:///opt/zephlane/English.txt");
    QTest::newRow("path with doubled separators")
        << "/opt//zephlane/./English.txt" << QUrl("file:///opt/zephlane/English.txt");
    QTest::newRow("shell characters stay in the path")
        << "/tmp/a b;$(touch x)'&.txt" << QUrl::fromLocalFile("/tmp/a b;$(touch x)'&.txt");
    QTest::newRow("relative path") << "English.txt" << QUrl::fromLocalFile(QDir::current().filePath("English.txt"));
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("blank") << "  " << QUrl();
}

void TestApiStuff::addressOfATarget()
{
    QFETCH(QString, target);
    QFETCH(QUrl, address);
    QCOMPARE(desktop::shellOpenAddress(target), address);
}

void TestApiStuff::shellOpenHandsTheAddressToTheOpener()
{
    m_apiStuff->ShellOpen(m_window.get(), "https://zephlane.example/");
    m_apiStuff->ShellOpen(m_window.get(), "");
    m_apiStuff->ShellOpen(nullptr, "/opt/zephlane/English.txt");
    QCOMPARE(m_opener.opened,
             (QList<QUrl>{QUrl("https://zephlane.example/"), QUrl("file:///opt/zephlane/English.txt")}));
    QCOMPARE(m_opener.owners, (QList<QPointer<QWidget>>{m_window.get(), nullptr}));
}

void TestApiStuff::tipIsCutTo63Characters_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    const QString seventy = QString("0123456789").repeated(7);
    QTest::newRow("name") << "Zephlane"
                          << "Zephlane";
    QTest::newRow("70 characters") << seventy << seventy.left(63);
    QTest::newRow("63 characters") << seventy.left(63) << seventy.left(63);
    // A character outside the basic plane is two UTF-16 units; it is never cut in half.
    const QString wide = QString::fromUtf8("\xF0\x9F\x93\xB6");
    QTest::newRow("wide character at the cut") << seventy.left(62) + wide + "x" << seventy.left(62);
    QTest::newRow("empty") << ""
                           << "";
}

void TestApiStuff::tipIsCutTo63Characters()
{
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    m_apiStuff->SetTrayTip(tip);
    QCOMPARE(trayIcon()->toolTip(), shown);
}

void TestApiStuff::iconShowsTheWindowsIconThenNewPictures()
{
    QSystemTrayIcon* icon = trayIcon();
    QCOMPARE(icon->icon().cacheKey(), m_window->windowIcon().cacheKey());

    m_apiStuff->SetTrayIcon(QIcon());
    QCOMPARE(icon->icon().cacheKey(), m_window->windowIcon().cacheKey());

    const QIcon both = widgets::programPicture("tray/4.svg");
    m_apiStuff->SetTrayIcon(both);
    QCOMPARE(icon->icon().cacheKey(), both.cacheKey());
    m_apiStuff->SetTrayIcon(QIcon());
    QCOMPARE(icon->icon().cacheKey(), both.cacheKey());
}

void TestApiStuff::onlyALeftClickBringsTheWindowBack_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("back");
    QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("right click") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("second press of a double click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
}

void TestApiStuff::onlyALeftClickBringsTheWindowBack()
{
    QFETCH(int, reason);
    QFETCH(bool, back);
    m_window->showMinimized();
    m_window->hide();

    emit trayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(m_window->isVisible(), back);
    QVERIFY(!QApplication::activePopupWidget());
    if (back) {
        QVERIFY(!m_window->isMinimized());
        QTRY_VERIFY(m_window->isActiveWindow());
    }
}

void TestApiStuff::removedTrayIgnoresLaterCalls()
{
    m_apiStuff->TrayRemove();
    QVERIFY(!trayIcon());
    m_apiStuff->SetTrayTip("Zephlane");
    m_apiStuff->SetTrayIcon(widgets::programPicture("tray/2.svg"));
    m_apiStuff->TrayRemove();
    QVERIFY(!trayIcon());

    // Installed again, it shows the window's icon anew.
    m_apiStuff->TrayInstall(m_window.get(), m_menu);
    QCOMPARE(trayIcon()->icon().cacheKey(), m_window->windowIcon().cacheKey());
}

// The icon's menu: its entries take their texts as given, then show the window as a left click does, or close
// it as its close button does.
void TestApiStuff::menuShowsAndCloses()
{
    m_apiStuff->SetTrayMenuTexts("Visa", QString::fromUtf8("Stäng"));
    QCOMPARE(trayIcon()->contextMenu(), m_menu);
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
    QCOMPARE(closes, 0);
    QTRY_COMPARE(closes, 1);
    QVERIFY(!m_window->isVisible());

    // Installed again, the menu has its two entries, not four, with the texts given before.
    m_apiStuff->TrayInstall(m_window.get(), m_menu);
    QCOMPARE(m_menu->actions().size(), 2);
    QCOMPARE(m_menu->actions().at(0)->text(), "Visa");
}

QTEST_MAIN(TestApiStuff)
#include "test_tray_icon.moc"
