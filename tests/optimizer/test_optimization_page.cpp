/*
 * Tests the optimization page of the main window, shown offscreen. Each test gets a fresh
 * temporary folder with marked language files, its own registry and the recording fakes. Values
 * the test stores under the Software key before `makeWindow` decide what the controls show, and
 * the test reaches the page by clicking its button. `state()` reads the page back as one text. The
 * scripted answers in `m_messages` drive the questions asked by apply and uninstall, and the
 * shared journal records the order of questions, processes and kernel steps.
 */
#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "optimizer/optimizer.h"
#include "shell/main_window.h"
#include "stores/profile_writer.h"
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/marked_language_files.h"
#include "support/optimizer_runs.h"
#include "support/recording_kernel_settings.h"
#include "support/recording_message_boxes.h"
#include "support/recording_process_starter.h"
#include "support/recording_url_opener.h"
#include "support/registry_written.h"
#include "support/scoped_variable.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace zl;

namespace {

// The key holding the language number and the remembered OPT values; `init` creates it, since a
// new registry has no such key.
constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";
// `state()` walks this array first, so every expected text names the connection type, then the
// port profile, then the checks.
const char* const Options[] = {"cableOption",         "adslOption",          "dialUpOption",
                               "externalModemOption", "internalModemOption", "noModemOption"};
// In the order they stand on the page.
const char* const Checks[] = {"serialPortsCheck",       "networkImportCheck",    "rememberChoicesCheck",
                              "serialInterruptsCheck",  "connectionLimitsCheck", "graphicsCheck",
                              "priorityAndMemoryCheck", "dmaBufferCheck",        "desktopResponseCheck"};

} // namespace

// The optimization page inside the main window, offscreen, on a registry file of its own.
class TestOptimizationPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionsComeFromTheCurrentLanguage();
    void startsWithTheInitialStates();
    void rememberedValuesSetTheControls_data();
    void rememberedValuesSetTheControls();
    void showingAgainBringsBackOnlyRememberedStates();
    void applyRemembersTheChoicesThatTheNextShowingBringsBack();
    void noToTheQuestionsChangesNothing();
    void uninstallRemovesTheTrayIconAndEndsTheProgram();

private:
    void showPage() { QTest::mouseClick(button("optimizationButton"), Qt::LeftButton); }
    // Clicks an option or check box on its indicator, as a user does.
    void click(const char* name)
    {
        auto* control = child<QAbstractButton>(name);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    }
    QToolButton* button(const char* name) { return child<QToolButton>(name); }
    bool isOn(const char* name) { return child<QAbstractButton>(name)->isChecked(); }
    // The page as one text: the selected options and checked boxes by name, without "Option" or "Check".
    QString state()
    {
        QStringList on;
        for (const char* name : Options)
            if (isOn(name))
                on << QString(name).chopped(qstrlen("Option"));
        for (const char* name : Checks)
            if (isOn(name))
                on << QString(name).chopped(qstrlen("Check"));
        // Gives an empty text when nothing is on.
        return on.join(' ');
    }
    template <typename T> T* child(const char* name)
    {
        T* found = m_window->findChild<T*>(name);
        // `qFatal` aborts the whole test program, not just one test, so a renamed control stops
        // every test.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void makeWindow();

    std::unique_ptr<QTemporaryDir> m_folder;
    // Points the configuration home into the temporary folder, so nothing the program saves there
    // outlives the test.
    std::unique_ptr<test::ScopedVariable> m_configHome;
    std::unique_ptr<test::TempRegistry> m_registry;
    // One test object serves every test function, so this recorder, the journal and the tray icon
    // persist between tests; `init` clears what they hold.
    test::RecordingMessageBoxes m_messages;
    QStringList m_journal;
    // The process starter, the kernel settings and the message boxes all append to this one
    // journal, so its order shows which step came first.
    test::RecordingProcessStarter m_processes{m_journal};
    test::RecordingKernelSettings m_kernel{m_journal};
    stores::FileProfileWriter m_profiles;
    std::unique_ptr<stores::RegistryAccess> m_registryAccess;
    std::unique_ptr<lang::Language> m_language;
    std::unique_ptr<optimizer::Optimizer> m_optimizer;
    test::RecordingUrlOpener m_opener;
    desktop::TrayIcon m_trayIcon{m_opener};
    test::ScriptedTraffic m_traffic;
    std::unique_ptr<shell::MainWindow> m_window;
};

void TestOptimizationPage::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // A failure here fails the test before any window exists.
    QVERIFY(test::writeMarkedLanguageFiles(m_folder->path()));
    m_configHome = std::make_unique<test::ScopedVariable>("XDG_CONFIG_HOME", m_folder->filePath("config").toUtf8());
    m_registry = std::make_unique<test::TempRegistry>();
    m_messages.shown.clear();
    m_messages.journal = &m_journal;
    m_journal.clear();
    m_registryAccess = std::make_unique<stores::RegistryAccess>(m_registry->store());
    // The key must exist before a value can be set under it; the captions test overrides language
    // 1.
    test::written(m_registryAccess->CreateKey(SoftwareKey));
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 1));
    m_language = std::make_unique<lang::Language>(*m_registryAccess, m_folder->path());
    // The uninstall test expects a command naming `install.log` in the program folder, which here
    // is the temporary folder's own path.
    m_optimizer = std::make_unique<optimizer::Optimizer>(
        optimizer::Optimizer::Services{
            *m_registryAccess, m_profiles, m_processes, m_kernel, m_messages, *m_language, {}},
        optimizer::Optimizer::Paths{m_folder->filePath("windows"), m_folder->path(), m_folder->filePath("zephlane")});
}

void TestOptimizationPage::cleanup()
{
    // Resets each object before the ones it holds references to: the window uses the optimizer,
    // language and registry access, and the access uses the registry's store. The folder goes
    // last, as the language files and the configuration home live in it.
    m_window.reset();
    m_optimizer.reset();
    m_language.reset();
    m_registryAccess.reset();
    m_registry.reset();
    m_configHome.reset();
    m_folder.reset();
}

void TestOptimizationPage::makeWindow()
{
    // Built only after the test has seeded the registry, so `load` sees the seeded values.
    m_window = std::make_unique<shell::MainWindow>(
        *m_registryAccess, *m_language, m_messages, m_trayIcon, *m_optimizer, m_traffic.monitor,
        shell::StartupFacts{{}, m_folder->filePath("windows"), "Test OS", 1024});
    m_window->load();
}

void TestOptimizationPage::captionsComeFromTheCurrentLanguage()
{
    // The marked files give each caption its language number and key, so under language 5 the
    // cable option reads "5:Conf3".
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "Language", 5));
    makeWindow();
    showPage();
    // The click must have swapped the home page for this one.
    QVERIFY(child<QWidget>("optimizationPage")->isVisible() && !child<QWidget>("homePage")->isVisible());
    const std::pair<const char*, const char*> captions[] = {
        {"optimizationTitleLabel", "Conf1"},
        {"connectionTypeLabel", "Conf2"},
        {"cableOption", "Conf3"},
        {"adslOption", "Conf4"},
        {"dialUpOption", "Conf5"},
        {"serialPortLabel", "Conf6"},
        {"externalModemOption", "Conf7"},
        {"internalModemOption", "Conf8"},
        {"noModemOption", "Conf9"},
        {"optionsLabel", "Conf10"},
        {"serialPortsCheck", "Conf11"},
        {"networkImportCheck", "Conf12"},
        {"rememberChoicesCheck", "Conf13"},
        {"serialInterruptsCheck", "Conf14"},
        {"connectionLimitsCheck", "Conf15"},
        {"graphicsCheck", "Conf16"},
        {"priorityAndMemoryCheck", "Conf17"},
        {"dmaBufferCheck", "Conf18"},
        {"desktopResponseCheck", "Conf19"},
    };
    const auto captionOf = [this](const char* name) {
        // Labels and option or check buttons keep their captions in different classes, so a label
        // is tried first.
        if (auto* label = qobject_cast<QLabel*>(child<QWidget>(name)))
            return label->text();
        return child<QAbstractButton>(name)->text();
    };
    for (const auto& [name, key] : captions)
        QCOMPARE(captionOf(name), QString("5:") + key);

    // A language chosen since is shown the next time the page is.
    m_language->setLanguageFile("\\French.lng");
    // Captions refresh only when the page is shown again, hence the trip home and back.
    QTest::mouseClick(button("homeButton"), Qt::LeftButton);
    showPage();
    for (const auto& [name, key] : captions)
        QCOMPARE(captionOf(name), QString("4:") + key);
}

void TestOptimizationPage::startsWithTheInitialStates()
{
    makeWindow();
    showPage();
    // Initially cable and external modem are selected, the first five checks are on and the last
    // four off.
    QCOMPARE(state(),
             "cable externalModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits");
    // The connection profiles are one group in a box of their own, the port profiles another.
    QCOMPARE(child<QWidget>("adslOption")->parentWidget()->objectName(), "connectionTypeGroup");
    click("dialUpOption");
    click("noModemOption");
    QCOMPARE(state(), "dialUp noModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits");
}

void TestOptimizationPage::rememberedValuesSetTheControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("expected");
    const QString initial =
        "cable externalModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits";
    // OPT picks the connection type: 2 gives ADSL and 3 dial-up, while a number with no option,
    // such as 5, leaves the initial state.
    QTest::newRow("OPT 2")
        << "OPT" << 2
        << "adsl externalModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits";
    QTest::newRow("OPT 3")
        << "OPT" << 3
        << "dialUp externalModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits";
    QTest::newRow("OPT 5 is no choice") << "OPT" << 5 << initial;
    QTest::newRow("OPT2 3")
        << "OPT2" << 3 << "cable noModem serialPorts networkImport rememberChoices serialInterrupts connectionLimits";
    // OPT3 drives the serial ports check: 0 clears it, and 2 is neither off nor on, so nothing
    // changes.
    QTest::newRow("OPT3 0 clears the serial ports")
        << "OPT3" << 0 << "cable externalModem networkImport rememberChoices serialInterrupts connectionLimits";
    QTest::newRow("OPT3 2 is no choice") << "OPT3" << 2 << initial;
    QTest::newRow("OPT4 0 clears the connection limits")
        << "OPT4" << 0 << "cable externalModem serialPorts networkImport rememberChoices serialInterrupts";
    QTest::newRow("OPT8 1 checks graphics") << "OPT8" << 1 << initial + " graphics";
    QTest::newRow("OPT11 1 checks desktop response") << "OPT11" << 1 << initial + " desktopResponse";
}

void TestOptimizationPage::rememberedValuesSetTheControls()
{
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(QString, expected);
    // Stored before the window is built, so loading reads it.
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, name, stored));
    makeWindow();
    showPage();
    QCOMPARE(state(), expected);
}

void TestOptimizationPage::showingAgainBringsBackOnlyRememberedStates()
{
    // Only connection limits has a remembered value here. Showing the page again restores that
    // check to on, while the unremembered serial ports check keeps its click and stays off.
    test::written(m_registryAccess->SetDwordValue(SoftwareKey, "OPT4", 1));
    makeWindow();
    showPage();
    click("connectionLimitsCheck");
    click("serialPortsCheck");
    QCOMPARE(state(), "cable externalModem networkImport rememberChoices serialInterrupts");
    QTest::mouseClick(button("homeButton"), Qt::LeftButton);
    showPage();
    QCOMPARE(state(), "cable externalModem networkImport rememberChoices serialInterrupts connectionLimits");
}

void TestOptimizationPage::applyRemembersTheChoicesThatTheNextShowingBringsBack()
{
    makeWindow();
    showPage();
    // Each click toggles a check: connection limits and remembering choices go off, graphics and
    // desktop response go on.
    for (const char* name : {"dialUpOption", "internalModemOption", "connectionLimitsCheck", "rememberChoicesCheck",
                             "graphicsCheck", "desktopResponseCheck"})
        click(name);
    const QString chosen = state();
    QCOMPARE(chosen, "dialUp internalModem serialPorts networkImport serialInterrupts graphics desktopResponse");
    QVERIFY(QDir().mkpath(m_folder->filePath("windows")));
    // The dial-up profile's configuration file, in registry editor format, placed in the program
    // folder; the apply writes into the Windows folder, so that folder must exist first.
    QVERIFY(test::writeFile(m_folder->filePath("CONFCFG.001"),
                            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\"Conf\"=dword:00000001\r\n"));
    // The first answer says yes to applying; the second says no to the later question.
    m_messages.answers = {true, false};
    QTest::mouseClick(button("applyButton"), Qt::LeftButton);
    // The work runs off the window's thread, so the run is still busy right after the click and
    // must be waited for before reading results.
    QVERIFY(m_optimizer->isBusy());
    test::waitForEnd(*m_optimizer);

    // Values mirror the chosen page: OPT 3 is dial-up, OPT3 1 keeps serial ports, OPT4 0 turns
    // connection limits off, and OPT8 and OPT11 record graphics and desktop response.
    const std::pair<const char*, int> remembered[] = {
        {"OPT", 3},  {"OPT2", 2}, {"OPT3", 1}, {"OPT4", 0},  {"OPT5", 1},  {"OPT6", 0},
        {"OPT7", 1}, {"OPT8", 1}, {"OPT9", 0}, {"OPT10", 0}, {"OPT11", 1},
    };
    for (const auto& [name, number] : remembered)
        QCOMPARE(m_registryAccess->GetDwordValue(SoftwareKey, name), stores::DwordRead::number(number));
    // The dial-up profile's configuration file was imported.
    QCOMPARE(m_registryAccess->GetDwordValue(SoftwareKey, "Conf"), stores::DwordRead::number(1));

    // A new window reads only the registry, so matching `chosen` proves the choices were stored.
    m_window.reset();
    makeWindow();
    showPage();
    QCOMPARE(state(), chosen);
}

void TestOptimizationPage::noToTheQuestionsChangesNothing()
{
    makeWindow();
    showPage();
    m_messages.answers = {false, false};
    QTest::mouseClick(button("applyButton"), Qt::LeftButton);
    QTest::mouseClick(button("uninstallButton"), Qt::LeftButton);
    // Only the two questions reach the journal and no process or kernel step follows; the "1:"
    // prefix comes from language 1 set in `init`.
    QCOMPARE(m_journal, QStringList({"ask Mensagem: 1:Msg1", "ask Mensagem: 1:Msg4"}));
    // Declining the apply stores no OPT value, so reading it fails.
    QCOMPARE(m_registryAccess->GetDwordValue(SoftwareKey, "OPT"), stores::DwordRead::failure());
    QCOMPARE(m_window->TrayAlreadyRemoved(), 0);
    QVERIFY(m_window->isVisible());
}

void TestOptimizationPage::uninstallRemovesTheTrayIconAndEndsTheProgram()
{
    makeWindow();
    // The tray icon exists before uninstalling, so its absence afterwards is the uninstall's
    // doing.
    QVERIFY(m_trayIcon.findChild<QSystemTrayIcon*>("trayIcon"));
    m_messages.answers = {true};
    QTest::mouseClick(button("uninstallButton"), Qt::LeftButton);
    test::waitForEnd(*m_optimizer);
    QVERIFY(!m_trayIcon.findChild<QSystemTrayIcon*>("trayIcon"));
    QCOMPARE(m_window->TrayAlreadyRemoved(), 1);
    // The last journal entry is the uninstall command, with the log path built from the program
    // folder and a backslash.
    QVERIFY(m_journal.last().contains("zephlane-uninstall -n \"" + m_folder->path() + "\\install.log\""));
}

// The Q_OBJECT class is declared in this file, so its moc output is included here.
QTEST_MAIN(TestOptimizationPage)
#include "test_optimization_page.moc"
