/*
 * Tests shell::MainWindow against fresh fixtures built for each test: a temporary registry reached
 * through RegistryAccess, a folder of marked language files, message boxes and a URL opener that
 * record instead of showing, a tray icon, a quiet optimizer and scripted traffic. init builds them
 * in dependency order, makeWindow passes them to the window with fixed start-up facts and calls
 * load, and cleanup releases the dependants first. Captions are checked in the form "code:key", so
 * a wrong language shows up as a wrong prefix. Tests drive the window with QTest clicks and
 * inspect it through object names, accessible interfaces and rendered images.
 */
#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "lang/language_table.h"
#include "platform/browser/host_browser_windows.h"
#include "platform/network/kernel_protocol_statistics.h"
#include "popup/popup_blocker.h"
#include "shell/main_window.h"
#include "stats/statistics_window.h"
#include "stores/registry_access.h"
#include "support/marked_language_files.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/registry_written.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"
#include "widgets/image_list.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace zl;

namespace {

// Parent key of the Language and NoPopup values; init creates it so that later value writes have
// somewhere to go.
constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

// Icons are compared as images rendered at one fixed size, because two QIcon objects with the same
// picture need not compare equal.
QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(20, 20)).toImage();
}

// Keeps the menu's order, so a comparison also checks that the entries are not swapped.
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->text());
    return texts;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionsComeFromTheStoredLanguage_data();
    void captionsComeFromTheStoredLanguage();
    void systemSummaryShowsNameAndMemory();
    void popupBlockerStartsFromStoredSwitch_data();
    void popupBlockerStartsFromStoredSwitch();
    void popupButtonTogglesStoredSwitch_data();
    void popupButtonTogglesStoredSwitch();
    void popupBlockerStopsWhileWindowTakesNoInput();
    void aPopupSwitchTheRegistryRefusesIsSaid();
    void hideSwitch_data();
    void hideSwitch();
    void windowKeepsItsDesignedSize();
    void buttonsShowTheirPictures();
    void symbolsShowTheirPictures();
    void pagesTakeTurns();
    void withoutTrayHidingMinimizes_data();
    void withoutTrayHidingMinimizes();
    void trayIconFollowsTheWindow();
    void missingLanguageFileLeavesCaptionsBlank();
    void controlsAreNamedForScreenReaders();
    void descriptionsFollowTheLanguage();
    void statisticsButtonOpensTheStatisticsWindowModal();

private:
    std::unique_ptr<shell::MainWindow> makeWindow(const QString& argumentText = {});
    // A missing control stops the whole run with qFatal instead of handing back null, so callers
    // can dereference the result directly.
    template <typename T> T* control(shell::MainWindow& window, const char* name)
    {
        T* found = window.findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::TempRegistry> m_registry;
    // Unlike the pointer members this is not rebuilt per test, so init must clear what earlier
    // tests recorded.
    test::RecordingMessageBoxes m_messages;
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    test::RecordingUrlOpener m_opener;
    std::unique_ptr<desktop::TrayIcon> m_trayIcon;
    std::unique_ptr<test::QuietOptimizer> m_optimizer;
    std::unique_ptr<test::ScriptedTraffic> m_traffic;
};

void TestMainWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The language files must exist before lang::Language is built on this folder.
    QVERIFY(test::writeMarkedLanguageFiles(m_folder->path()));
    m_registry = std::make_unique<test::TempRegistry>();
    m_messages.shown.clear();
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    // Without this key, value writes fail; aPopupSwitchTheRegistryRefusesIsSaid deletes it on
    // purpose to get exactly that failure.
    test::written(m_registryAccess->CreateKey(SoftwareKey));
    m_language = std::make_unique<lang::Language>(*m_registryAccess, m_folder->path());
    m_trayIcon = std::make_unique<desktop::TrayIcon>(m_opener);
    // The optimizer takes references to the registry access and the language, so both must already
    // exist.
    m_optimizer = std::make_unique<test::QuietOptimizer>(*m_registryAccess, m_messages, *m_language, m_folder->path());
    m_traffic = std::make_unique<test::ScriptedTraffic>();
}

void TestMainWindow::cleanup()
{
    // Members are released before the objects they hold references to: the optimizer before the
    // language and registry access, and the registry before its folder.
    m_traffic.reset();
    m_trayIcon.reset();
    m_optimizer.reset();
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
    m_folder.reset();
}

std::unique_ptr<shell::MainWindow> TestMainWindow::makeWindow(const QString& argumentText)
{
    // The start-up facts are the argument text, the Windows folder, the OS name and the memory in
    // bytes: 268435456 bytes is shown as 268435456 / 1024 = 262144 in the system summary.
    auto window = std::make_unique<shell::MainWindow>(
        *m_registryAccess, *m_language, m_messages, *m_trayIcon, **m_optimizer, m_traffic->monitor,
        shell::StartupFacts{argumentText, "/tmp/windows", "Test OS 1", 268435456});
    window->setStatisticsSource([] { return std::make_unique<platform::KernelProtocolStatistics>(); });
    // Captions, pictures and the stored switches are checked only after load, so every test goes
    // through it.
    window->load();
    return window;
}

void TestMainWindow::captionsComeFromTheStoredLanguage_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("mark");
    QTest::newRow("English") << 1 << "1:";
    QTest::newRow("Spanish") << 5 << "5:";
    QTest::newRow("Portugal") << 6 << "6:";
    // Code 7 has no entry of its own, so the captions fall back to those of code 1.
    QTest::newRow("unknown code") << 7 << "1:";
}

void TestMainWindow::captionsComeFromTheStoredLanguage()
{
    QFETCH(int, stored);
    QFETCH(QString, mark);
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", stored));
    const auto window = makeWindow();

    QCOMPARE(window->windowTitle(), "Zephlane Version Orvex - " + mark + "Pri2");
    // Home and statistics share the caption key Bot1; only their descriptions tell them apart.
    const std::pair<const char*, const char*> buttons[] = {
        {"homeButton", "Bot1"},  {"statisticsButton", "Bot1"}, {"optimizationButton", "Bot2"}, {"linksButton", "Bot3"},
        {"aboutButton", "Bot5"}, {"uninstallButton", "Bot6"},  {"hideButton", "Bot7"},         {"applyButton", "Bot8"},
    };
    for (const auto& [name, key] : buttons)
        QCOMPARE(control<QToolButton>(*window, name)->text(), mark + key);
    const std::pair<const char*, const char*> labels[] = {
        {"systemHeadingLabel", "Det1"}, {"connectionHeadingLabel", "Det2"}, {"languageHeadingLabel", "Det3"}};
    for (const auto& [name, key] : labels)
        QCOMPARE(control<QLabel>(*window, name)->text(), mark + key);
    // The popup switch keeps the fixed caption NoPopup whatever language is stored.
    QCOMPARE(control<QToolButton>(*window, "popupSwitchButton")->text(), "NoPopup");
}

void TestMainWindow::systemSummaryShowsNameAndMemory()
{
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 3));
    const auto window = makeWindow();
    // Lines are joined with CRLF: heading Out1, the OS name, heading Out2, then the memory in
    // kilobytes followed by the unit text Pri4.
    QCOMPARE(control<QLabel>(*window, "systemSummaryLabel")->text(), "3:Out1\r\nTest OS 1\r\n3:Out2\r\n262144 3:Pri4");
    QCOMPARE(window->OsName(), "Test OS 1");
    QCOMPARE(window->WindowsDir(), "/tmp/windows");
    QCOMPARE(window->TrayAlreadyRemoved(), 0);
}

void TestMainWindow::popupBlockerStartsFromStoredSwitch_data()
{
    QTest::addColumn<QVariant>("stored"); // no value: nothing stored
    QTest::addColumn<int>("blockerOn");
    QTest::addColumn<int>("picture");
    // Only a stored 1 or a missing value turns the blocker on; 0 and any other number such as 2
    // leave it off. Picture 15 marks on and 14 marks off.
    QTest::newRow("1") << QVariant(1) << 1 << 15;
    QTest::newRow("0") << QVariant(0) << 0 << 14;
    QTest::newRow("2") << QVariant(2) << 0 << 14;
    QTest::newRow("missing") << QVariant() << 1 << 15;
}

void TestMainWindow::popupBlockerStartsFromStoredSwitch()
{
    QFETCH(QVariant, stored);
    QFETCH(int, blockerOn);
    QFETCH(int, picture);
    if (stored.isValid())
        test::written(m_registryAccess->SetDwordValue(SoftwareKey, "NoPopup", stored.toInt()));
    const auto window = makeWindow();

    QCOMPARE(window->PopupBlockerOn(), blockerOn);
    // Makes sure the two pictures differ, so the icon comparison below can really tell on from
    // off.
    QVERIFY(pictureOf(widgets::buttonPicture(14)) != pictureOf(widgets::buttonPicture(15)));
    QCOMPARE(pictureOf(control<QToolButton>(*window, "popupSwitchButton")->icon()),
             pictureOf(widgets::buttonPicture(picture)));
}

void TestMainWindow::popupButtonTogglesStoredSwitch_data()
{
    QTest::addColumn<QVariant>("stored"); // no value: nothing stored, so the read fails
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("after");
    // A click turns 1 into 0 and anything else into 1. So 2 becomes 1, and an unreadable value,
    // which starts on as a missing one does, becomes 0 after one click.
    QTest::newRow("0, two clicks") << QVariant(0) << 2 << 0;
    QTest::newRow("0, one click") << QVariant(0) << 1 << 1;
    QTest::newRow("1, one click") << QVariant(1) << 1 << 0;
    QTest::newRow("2, one click") << QVariant(2) << 1 << 1;
    QTest::newRow("unreadable, one click") << QVariant() << 1 << 0;
}

void TestMainWindow::popupButtonTogglesStoredSwitch()
{
    QFETCH(QVariant, stored);
    QFETCH(int, clicks);
    QFETCH(int, after);
    if (stored.isValid())
        test::written(m_registryAccess->SetDwordValue(SoftwareKey, "NoPopup", stored.toInt()));
    // Gives HostBrowserWindows a channel path inside a folder that is removed when the test ends.
    const QTemporaryDir runtime;
    platform::HostBrowserWindows windows(runtime.filePath("channel"));
    popup::PopupBlocker blocker(windows);
    const auto window = makeWindow();
    window->setPopupBlocker(&blocker);
    // Brings up the optimization page before its switch is clicked, as
    // aPopupSwitchTheRegistryRefusesIsSaid does too.
    QTest::mouseClick(control<QToolButton>(*window, "optimizationButton"), Qt::LeftButton);

    for (int click = 0; click < clicks; ++click)
        QTest::mouseClick(control<QToolButton>(*window, "popupSwitchButton"), Qt::LeftButton);
    QCOMPARE(window->PopupBlockerOn(), after);
    // The stored value must follow each click, not only the state held in memory.
    QCOMPARE(m_registryAccess->GetDwordValue(SoftwareKey, "NoPopup"), stores::DwordRead::number(after));
    QCOMPARE(pictureOf(control<QToolButton>(*window, "popupSwitchButton")->icon()),
             pictureOf(widgets::buttonPicture(after == 1 ? 15 : 14)));
    QCOMPARE(blocker.isOn(), after == 1);
    // The browser windows are started only while the blocker is on.
    QCOMPARE(windows.isStarted(), after == 1);
    // A message starting with the key path is how a refused registry write is reported; with the
    // key present none may appear.
    for (const auto& shown : m_messages.shown)
        QVERIFY2(!shown.text.startsWith("HKEY_LOCAL_MACHINE"), qPrintable(shown.text));
}

// Without the key that keeps it the switch cannot be stored: it switches for this run, and the user is told.
void TestMainWindow::aPopupSwitchTheRegistryRefusesIsSaid()
{
    // Deleting through the raw store bypasses RegistryAccess, so the window's next write of
    // NoPopup fails.
    QCOMPARE(m_registry->store().deleteKey(platform::RegistryRoot::LocalMachine, "Software"),
             platform::RegistryStatus::Ok);
    const auto window = makeWindow();
    QTest::mouseClick(control<QToolButton>(*window, "optimizationButton"), Qt::LeftButton);
    // Drops whatever load reported, so that only the click's messages are counted.
    m_messages.shown.clear();
    QTest::mouseClick(control<QToolButton>(*window, "popupSwitchButton"), Qt::LeftButton);
    // With nothing stored the blocker starts on, so the click turns it off even though the value
    // cannot be saved.
    QCOMPARE(window->PopupBlockerOn(), 0);
    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY2(m_messages.shown[0].text.startsWith("HKEY_LOCAL_MACHINE\\Software"), qPrintable(m_messages.shown[0].text));
}

void TestMainWindow::popupBlockerStopsWhileWindowTakesNoInput()
{
    const QTemporaryDir runtime;
    platform::HostBrowserWindows windows(runtime.filePath("channel"));
    popup::PopupBlocker blocker(windows);
    const auto window = makeWindow();
    window->setPopupBlocker(&blocker);
    QVERIFY(blocker.mainWindowEnabled());

    QDialog modal(window.get());
    modal.setModal(true);
    modal.show();
    // A modal dialog changes the window's input state through events, so the check retries until
    // they have been handled.
    QTRY_VERIFY(!blocker.mainWindowEnabled());
    modal.hide();
    QTRY_VERIFY(blocker.mainWindowEnabled());

    // A direct setEnabled is seen at once, without waiting for events.
    window->setEnabled(false);
    QVERIFY(!blocker.mainWindowEnabled());
    window->setEnabled(true);
    QVERIFY(blocker.mainWindowEnabled());
}

void TestMainWindow::hideSwitch_data()
{
    QTest::addColumn<QString>("argumentText");
    QTest::addColumn<bool>("shown");
    // Only the exact text "/HIDE" starts hidden: lower case, a trailing blank or a second switch
    // all leave the window shown.
    QTest::newRow("/HIDE") << "/HIDE" << false;
    QTest::newRow("none") << "" << true;
    QTest::newRow("lower case") << "/hide" << true;
    QTest::newRow("trailing blank") << "/HIDE " << true;
    QTest::newRow("second switch") << "/HIDE /X" << true;
}

void TestMainWindow::hideSwitch()
{
    QFETCH(QString, argumentText);
    QFETCH(bool, shown);
    const auto window = makeWindow(argumentText);
    // Without a tray, starting hidden means starting in the task bar.
    QCOMPARE(window->isVisible() && !window->isMinimized(), shown);
    // Start-up runs to its end either way.
    QCOMPARE(control<QToolButton>(*window, "hideButton")->text(), "2:Bot7");
}

void TestMainWindow::windowKeepsItsDesignedSize()
{
    const auto window = makeWindow();
    // The same size the layout test builds from twips; a minimum equal to the maximum keeps the
    // user from resizing it.
    QCOMPARE(window->size(), QSize(657, 433));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestMainWindow::buttonsShowTheirPictures()
{
    const auto window = makeWindow();
    // Home and statistics share picture 11, just as they share a caption.
    const std::pair<const char*, int> pictures[] = {
        {"applyButton", 1},  {"hideButton", 2},      {"aboutButton", 5}, {"optimizationButton", 3},
        {"linksButton", 10}, {"uninstallButton", 9}, {"homeButton", 11}, {"statisticsButton", 11},
    };
    for (const auto& [name, index] : pictures) {
        const QImage shown = pictureOf(control<QToolButton>(*window, name)->icon());
        QVERIFY2(!shown.isNull(), name);
        QVERIFY2(shown == pictureOf(widgets::buttonPicture(index)), name);
    }
    // Guards against every picture rendering the same image, which would let the loop above pass
    // for any index.
    QVERIFY(pictureOf(widgets::buttonPicture(1)) != pictureOf(widgets::buttonPicture(2)));
}

// The symbols beside the headings of both pages, drawn as the picture at their size.
void TestMainWindow::symbolsShowTheirPictures()
{
    const auto window = makeWindow();
    const std::pair<const char*, const char*> symbols[] = {
        {"systemSymbol", "symbol-system.svg"},           {"connectionSymbol", "symbol-connection.svg"},
        {"optimizationSymbol", "symbol-connection.svg"}, {"connectionTypeSymbol", "symbol-connection.svg"},
        {"serialPortSymbol", "symbol-system.svg"},       {"optionsSymbol", "symbol-system.svg"},
    };
    for (const auto& [name, picture] : symbols) {
        QWidget* symbol = control<QWidget>(*window, name);
        // On the page's colour, as the grab draws what is behind the symbol.
        QImage expected(symbol->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(symbol->parentWidget()->palette().color(QPalette::Base));
        QPainter(&expected).drawPixmap(0, 0, widgets::programPicture(picture).pixmap(symbol->size()));
        // The grab is converted to the expected image's format, so only the pixels are compared.
        QVERIFY2(symbol->grab().toImage().convertToFormat(expected.format()) == expected, name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(symbol);
        QVERIFY2(face && face->role() == QAccessible::Graphic, name);
    }
}

void TestMainWindow::pagesTakeTurns()
{
    const auto window = makeWindow();
    QWidget* home = control<QWidget>(*window, "homePage");
    QWidget* optimization = control<QWidget>(*window, "optimizationPage");
    // Exactly one page is visible at a time, with home first.
    QVERIFY(home->isVisible() && !optimization->isVisible());

    QTest::mouseClick(control<QToolButton>(*window, "optimizationButton"), Qt::LeftButton);
    QVERIFY(!home->isVisible() && optimization->isVisible());

    // The home button reads the headings anew.
    control<QLabel>(*window, "systemHeadingLabel")->clear();
    QTest::mouseClick(control<QToolButton>(*window, "homeButton"), Qt::LeftButton);
    QVERIFY(home->isVisible() && !optimization->isVisible());
    // With no language stored, captions carry the mark 2.
    QCOMPARE(control<QLabel>(*window, "systemHeadingLabel")->text(), "2:Det1");
}

// Qt's offscreen platform has no tray: every way of hiding puts the window in the task bar instead.
void TestMainWindow::withoutTrayHidingMinimizes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hide button") << "hideButton";
    QTest::newRow("minimize") << "minimize";
    QTest::newRow("/HIDE") << "/HIDE";
}

void TestMainWindow::withoutTrayHidingMinimizes()
{
    QFETCH(QString, how);
    // The test relies on the platform having no tray; on a platform with one, hiding would follow
    // another path.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    // Only the /HIDE row passes a start-up argument; the other rows hide the window after it has
    // been shown.
    const auto window = makeWindow(how == "/HIDE" ? how : QString());
    if (how == "hideButton")
        QTest::mouseClick(control<QToolButton>(*window, "hideButton"), Qt::LeftButton);
    else if (how == "minimize")
        window->setWindowState(Qt::WindowMinimized);
    // Gives the window state change time to be delivered before it is checked.
    QTest::qWait(50);
    QVERIFY(window->isVisible());
    QVERIFY(window->isMinimized());
}

void TestMainWindow::trayIconFollowsTheWindow()
{
    auto window = makeWindow();
    auto* menu = control<QMenu>(*window, "trayMenu");
    // The menu's title is the fixed text "Fechar" whatever the language.
    QCOMPARE(menu->title(), "Fechar");
    QVERIFY(!menu->isVisible());
    // Its two entries read in the window's language, like the buttons.
    const QString code = control<QToolButton>(*window, "homeButton")->text().section(':', 0, 0);
    QCOMPARE(menuTexts(*menu), (QStringList{code + ":Tray1", code + ":Tray2"}));

    // The QSystemTrayIcon is a child of the tray icon object, which the window fills in.
    auto* icon = m_trayIcon->findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), "Zephlane");
    // cacheKey equality shows that the tray shows the window's own icon, not a copy made from
    // another source.
    QCOMPARE(icon->icon().cacheKey(), window->windowIcon().cacheKey());
    QCOMPARE(icon->contextMenu(), menu);

    // The tick's picture reaches the tray.
    m_traffic->ipCounters.counts = platform::IpPacketCounts{10, 0};
    m_traffic->tick();
    // The tray icon is swapped for the traffic picture the tick produced.
    QCOMPARE(icon->icon().cacheKey(), widgets::trayPicture(traffic::Receiving).cacheKey());

    // Closing the window takes the icon with it.
    QVERIFY(window->close());
    QVERIFY(!m_trayIcon->findChild<QSystemTrayIcon*>());
}

void TestMainWindow::missingLanguageFileLeavesCaptionsBlank()
{
    // Removing the file of code 3 leaves the stored language with no texts to read.
    QFile::remove(m_folder->filePath("Swedish.lng"));
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 3));
    const auto window = makeWindow();
    // Every looked-up text is empty, while fixed text such as the title prefix and the OS name
    // stays.
    QCOMPARE(window->windowTitle(), "Zephlane Version Orvex - ");
    QCOMPARE(control<QToolButton>(*window, "homeButton")->text(), "");
    // The empty texts leave their separators in place: the CRLFs and the blank before the missing
    // unit.
    QCOMPARE(control<QLabel>(*window, "systemSummaryLabel")->text(), "\r\nTest OS 1\r\n\r\n262144 ");
    // The tray menu's entries are never blank: two blank entries could not be told apart.
    QCOMPARE(menuTexts(*control<QMenu>(*window, "trayMenu")), (QStringList{"Show", "Close"}));
    QVERIFY(window->isVisible());
    // A missing language file is not reported to the user.
    QVERIFY(m_messages.shown.isEmpty());
}

void TestMainWindow::controlsAreNamedForScreenReaders()
{
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 4));
    const auto window = makeWindow();
    // Any control without an accessible interface stops the run, so the loop below can use the
    // result directly.
    const auto accessible = [&](const char* name) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control<QWidget>(*window, name));
        if (!face)
            qFatal("%s is not accessible", name);
        return face;
    };
    QCOMPARE(accessible("optimizationButton")->text(QAccessible::Name), "4:Bot2");
    QCOMPARE(accessible("optimizationButton")->role(), QAccessible::Button);
    QCOMPARE(accessible("systemHeadingLabel")->text(QAccessible::Name), "4:Det1");
    // Every language in the table has a flag button that a screen reader can name from that
    // language's text and press.
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        QAccessibleInterface* flag = accessible(entry.flagControl);
        QCOMPARE(flag->role(), QAccessible::Button);
        QCOMPARE(flag->text(QAccessible::Name), QString("4:") + entry.flagKey);
        QVERIFY(flag->actionInterface() &&
                flag->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The two pictures must carry some accessible name, whatever the language.
    QVERIFY(!accessible("translatorPagePicture")->text(QAccessible::Name).isEmpty());
    QVERIFY(!accessible("translationTemplatePicture")->text(QAccessible::Name).isEmpty());

    // A window of its own, named by its caption, and its button row a group.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(self);
    QCOMPARE(self->role(), QAccessible::Window);
    QCOMPARE(self->text(QAccessible::Name), window->windowTitle());
    // The button row is reported as a grouping, so its buttons are announced together.
    QCOMPARE(accessible("buttonRow")->role(), QAccessible::Grouping);
}

// What the language switch does after it has stored the new code: the descriptions of the two buttons that
// share the caption "Bot1", and of the uninstall button, follow.
void TestMainWindow::descriptionsFollowTheLanguage()
{
    // The descriptions come from the language in use: Desc1 and Desc2 tell apart the two buttons
    // that share the caption Bot1.
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 4));
    const auto window = makeWindow();
    const auto description = [&](const char* name) {
        return QAccessible::queryAccessibleInterface(control<QWidget>(*window, name))->text(QAccessible::Description);
    };
    QCOMPARE(description("homeButton"), "4:Desc1");
    QCOMPARE(description("statisticsButton"), "4:Desc2");
    QCOMPARE(description("uninstallButton"), "4:Desc3");

    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 5));
    // ResolveLanguage must read the new code before applyAccessibleTexts, or the old texts would
    // be set again.
    m_language->ResolveLanguage();
    window->applyAccessibleTexts();
    QCOMPARE(description("homeButton"), "5:Desc1");
    QCOMPARE(description("statisticsButton"), "5:Desc2");
    QCOMPARE(description("uninstallButton"), "5:Desc3");
}

void TestMainWindow::statisticsButtonOpensTheStatisticsWindowModal()
{
    const auto window = makeWindow();
    // The timer is parented to the main window to show that the window's own event handling keeps
    // running behind the modal one.
    QTimer mainTimer(window.get());
    int ticks = 0;
    connect(&mainTimer, &QTimer::timeout, [&] { ++ticks; });
    mainTimer.start(50);

    QTest::mouseClick(control<QToolButton>(*window, "statisticsButton"), Qt::LeftButton);
    // A QPointer turns null once the window is deleted, which is what the wait after close relies
    // on.
    QPointer<stats::StatisticsWindow> statistics = window->findChild<stats::StatisticsWindow*>("StatisticsWindow");
    QVERIFY(statistics && statistics->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), statistics.data());
    QCOMPARE(statistics->currentPage(), "tcp");
    // The main window takes no input while it is open, but its timers go on.
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(window->isVisible());

    statistics->close();
    // Closing must also delete the statistics window, not just hide it.
    QTRY_VERIFY(!statistics);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
