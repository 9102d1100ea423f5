/*
 * Starts the desktop program. Help, version, unknown options and history requests are answered
 * without a display. Otherwise it builds the Qt application and wires the registry store,
 * language, optimizer, tray icon, pop-up blocker, traffic monitor and main window together before
 * the event loop runs. Each object lives on main's stack and is handed to later ones by reference,
 * so the order of construction matters and each stays valid until exec returns. Only the copy that
 * found the copy lock free also gets a usage history, which it writes on quit, on a session save
 * and before sleep.
 */
#include "desktop/tray_icon.h"
#include "history/usage_window.h"
#include "lang/language.h"
#include "lang/standard_buttons.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "optimizer/system_restart.h"
#include "optimizer/windows_directory_programs.h"
#include "platform/browser/host_browser_windows.h"
#include "platform/browser/popup_channel.h"
#include "platform/files/program_paths.h"
#include "platform/history/sqlite_usage_store.h"
#include "platform/network/kernel_protocol_statistics.h"
#include "platform/network/netlink_interface_table.h"
#include "platform/network/snmp_counters.h"
#include "platform/processes/copy_lock.h"
#include "platform/processes/spawn_process_starter.h"
#include "platform/registry/sqlite_registry_store.h"
#include "platform/session/desktop_notifications.h"
#include "platform/session/desktop_url_opener.h"
#include "platform/session/logind_system_power.h"
#include "platform/session/pixels_over_connection.h"
#include "platform/session/sleep_watch.h"
#include "platform/session/widget_message_boxes.h"
#include "platform/sysctl/helper_kernel_settings.h"
#include "platform/system/boot_identity.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/system_facts.h"
#include "platform/system/wall_clock.h"
#include "platform/uninstall/package_installation.h"
#include "popup/popup_blocker.h"
#include "shell/hide_switch.h"
#include "shell/history_command.h"
#include "shell/main_window.h"
#include "shell/program_options.h"
#include "shell/registry_startup.h"
#include "stores/profile_writer.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "traffic/quota_watch.h"
#include "traffic/traffic_monitor.h"
#include "traffic/usage_history.h"

#include <QApplication>

#include <cstdio>

using namespace zl;

int main(int argc, char* argv[])
{
    // Read before Qt takes its own switches out: the argument text is everything after the program.
    QStringList arguments;
    // The list keeps argv[0]; options are read from the rest through mid(1) below.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString argumentText = shell::argumentText(arguments);

    // Answered before Qt starts: they need no display and touch no lock, store or window.
    const shell::ProgramOptions options = shell::readProgramOptions(arguments.mid(1));
    // Every request but Run returns here: 0 for help and version, 2 for an unknown option, and
    // printHistory's own code for history.
    switch (options.request) {
    case shell::ProgramOptions::Request::Help:
        std::fputs(shell::usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case shell::ProgramOptions::Request::Version:
        std::fputs(shell::versionText(QString::fromLatin1(ZEPHLANE_VERSION)).toLocal8Bit().constData(), stdout);
        return 0;
    case shell::ProgramOptions::Request::UnknownOption:
        std::fputs(shell::unknownOptionText(options.unknownOption).toLocal8Bit().constData(), stderr);
        return 2;
    case shell::ProgramOptions::Request::History:
        // The history is printed from the usage file in the user data folder, with no
        // QApplication, lock or registry.
        return shell::printHistory(options.history, platform::usageFile(platform::system_facts::userDataFolder()));
    case shell::ProgramOptions::Request::Run:
        break;
    }

    // Made before QApplication and told through connected() right after it, so it spans the
    // application's creation.
    platform::PixelsOverConnection pixelsOverConnection;
    QApplication app(argc, argv);
    pixelsOverConnection.connected();
    QApplication::setApplicationName(stores::ProgramTitle);
    QApplication::setDesktopFileName("zephlane");
    // Held to the end: a copy started while this one runs knows it is not the first.
    const platform::CopyLock copyLock;

    namespace facts = platform::system_facts;
    platform::WidgetMessageBoxes messages;
    const QString dataFolder = facts::userDataFolder();
    // The store and its access wrapper come before anything reads settings. prepareRegistry
    // reports through message boxes that have no owner or button texts yet.
    platform::SqliteRegistryStore store(platform::registryFile(dataFolder));
    const stores::RegistryAccess registry(store);
    shell::prepareRegistry(store, messages);

    lang::Language language(registry, facts::programFolder());
    // The lambda holds language by reference; language lives until main returns.
    messages.setButtonTexts([&language] { return lang::standardButtonTexts(language); });
    const QString windowsDir = platform::windowsDirectory(dataFolder);
    optimizer::linkWindowsDirectoryPrograms(windowsDir, facts::programFolder());

    platform::SpawnProcessStarter processes;
    stores::FileProfileWriter profiles;
    platform::LogindSystemPower power;
    optimizer::SystemRestart restart(power);
    // The apply is over whether or not the restart could be done; why it could not goes on the log.
    const auto shutdownSystem = [&restart](std::int32_t flags) {
        try {
            // The restart's own result is passed on as it is; only a ShutdownError is turned into
            // false.
            return restart.ShutdownSystem(flags);
        } catch (const optimizer::ShutdownError& error) {
            qWarning("The restart could not be done (%s): %s", qUtf8Printable(error.source),
                     qUtf8Printable(error.description));
            return false;
        }
    };
    // The helper's path is the program folder, a slash and KernelSettingsHelperFile.
    platform::HelperKernelSettings kernel(facts::programFolder() + "/" + optimizer::KernelSettingsHelperFile);
    // A program folder that belongs to a package selects Package; any other selects InstallLog.
    const auto installation = platform::installedFromPackage(facts::programFolder())
                                  ? optimizer::Optimizer::Installation::Package
                                  : optimizer::Optimizer::Installation::InstallLog;
    // The first braces hold the services the optimizer calls, the second the folders, the program
    // file and the installation kind.
    optimizer::Optimizer optimizer({registry, profiles, processes, kernel, messages, language, shutdownSystem},
                                   {windowsDir, facts::programFolder(), facts::programFile(), installation});
    platform::DesktopUrlOpener opener;
    desktop::TrayIcon trayIcon(opener);
    // The same channel path that the native messaging host connects to, so the blocker hears the
    // browsers' reports through that host.
    platform::HostBrowserWindows browserWindows(platform::popupChannelPath());
    popup::PopupBlocker popupBlocker(browserWindows);
    platform::NetlinkInterfaceTable interfaceTable;
    platform::SnmpIpCounters ipCounters;
    const platform::SystemMonotonicClock clock;
    traffic::TrafficMonitor traffic(interfaceTable, ipCounters, clock);
    // The window is told whether another copy held the lock at start.
    shell::MainWindow window(
        registry, language, messages, trayIcon, optimizer, traffic,
        {argumentText, windowsDir, facts::systemName(), facts::totalPhysicalMemory(), copyLock.anotherCopyHeldIt()});
    // Only from here do message boxes get the main window as owner; earlier ones have none.
    messages.setOwner(&window);
    window.setPopupBlocker(&popupBlocker);
    // Each call of the source makes a new statistics object, handed over through unique_ptr.
    window.setStatisticsSource([] { return std::make_unique<platform::KernelProtocolStatistics>(); });
    // The blocker and the statistics source are set before load runs.
    window.load();

    // Only the first copy keeps the history: a second would count every byte again.
    platform::SqliteUsageStore usageStore(platform::usageFile(dataFolder));
    const platform::SystemWallClock wallClock;
    std::unique_ptr<traffic::UsageHistory> history;
    std::unique_ptr<platform::SleepWatch> sleepWatch;
    platform::DbusDesktopNotifications notifications;
    // Takes the unwritten rows from the history when this copy keeps one, otherwise an empty list.
    // history is captured by reference, so the lambda sees the history made below.
    const auto unwritten = [&history] { return history ? history->unwritten() : std::vector<platform::UsageRow>(); };
    traffic::QuotaWatch quotaWatch(
        {usageStore, wallClock, notifications, unwritten,
         [&language](const QString& key) { return language.LanguageText(key); }});
    QObject::connect(&quotaWatch, &traffic::QuotaWatch::tipChanged, &trayIcon, &desktop::TrayIcon::SetTrayTip);
    if (!copyLock.anotherCopyHeldIt()) {
        // The history is tied to the current boot's identity and uses both the wall clock and the
        // monotonic clock.
        history = std::make_unique<traffic::UsageHistory>(usageStore, platform::KernelBootIdentity().current(),
                                                          wallClock, clock);
        // Each traffic sample goes to the history.
        QObject::connect(&traffic, &traffic::TrafficMonitor::sampled, history.get(), &traffic::UsageHistory::take);
        QObject::connect(history.get(), &traffic::UsageHistory::damagedFileReplaced, &window,
                         [&](const QString& setAsideAs) {
                             // An empty Hist15 text falls back to the English sentence; %1 becomes
                             // the name the damaged file was kept under.
                             const QString text = language.LanguageText("Hist15");
                             messages.warn(stores::ProgramTitle,
                                           (text.isEmpty() ? QStringLiteral("The traffic history was damaged. It was "
                                                                            "kept as \"%1\" and a new history was "
                                                                            "started.")
                                                           : text)
                                               .arg(setAsideAs));
                         });
        // Each write is followed by a quota check, so the check sees the rows just stored.
        QObject::connect(history.get(), &traffic::UsageHistory::written, &quotaWatch, &traffic::QuotaWatch::check);
        const auto write = [&history] { history->write(); };
        // The history is written when the application quits, when the session asks programs to
        // save, and before the computer sleeps. Each connection has the history as its context, so
        // it ends with the history.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, history.get(), write);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, history.get(), write);
        // The sleep watch exists only in the copy that keeps a history.
        sleepWatch = std::make_unique<platform::SleepWatch>();
        QObject::connect(sleepWatch.get(), &platform::SleepWatch::aboutToSleep, history.get(), write);
    }
    // The history window is made when it is first asked for.
    std::unique_ptr<history::UsageWindow> usageWindow;
    // Later calls reuse the same window, refresh its texts and bring it to the front.
    window.setHistoryOpener([&] {
        if (!usageWindow) {
            usageWindow = std::make_unique<history::UsageWindow>(
                history::UsageWindow::Sources{usageStore, wallClock, messages, unwritten,
                                              [&quotaWatch] { quotaWatch.check(); }},
                &language);
        }
        usageWindow->applyTexts();
        usageWindow->show();
        usageWindow->raise();
        usageWindow->activateWindow();
    });
    // The first quota check runs before traffic sampling starts.
    quotaWatch.check();
    traffic.start();
    // After exec returns, the locals are destroyed in reverse order of declaration, so the history
    // window goes before the history and the copy lock is released near the end.
    return QApplication::exec();
}
