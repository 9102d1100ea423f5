#pragma once

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "shell/main_window.h"
#include "stores/registry_access.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/scripted_traffic.h"
#include "support/temp_registry.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

namespace zl::test {

// The real main window with the program's language files (or those in another folder), a registry of its own
// and the tray module, started as the program starts it. Its traffic monitor ticks only when a test ticks it.
struct MainWindowFixture {
    explicit MainWindowFixture(const QString& argumentText = {}, const QString& languageFolder = ZEPHLANE_PROGRAM_DIR);

    TempRegistry registry;
    RecordingMessageBoxes messages;
    stores::RegistryAccess registryAccess{registry.store()};
    lang::Language language;
    RecordingUrlOpener opener;
    desktop::TrayIcon trayIcon{opener};
    QuietOptimizer optimizer{registryAccess, messages, language, "/tmp"};
    ScriptedTraffic traffic;
    shell::MainWindow window;
};

// The ways a user hides the window, as rows of a data-driven test with the column "how": starting with
// "/HIDE", the hide button, and minimizing through the window manager.
void addWaysOfHiding();

// Starts the program and hides its window the given way; null when the window could not be shown first.
std::unique_ptr<MainWindowFixture> startHidden(const QString& how);

// Whether the action, run from the application's event loop as the program runs it, ends that loop as the
// program's end does, within ten seconds.
bool endsTheProgram(const std::function<void()>& action);

// Runs xdotool on the test's display; false when it fails.
bool xdotool(const QStringList& arguments);

// What the X server shows of the widget's window now, read back from the screen.
QImage onScreen(const QWidget& widget);

// Whether at least half of the image's pixels are something other than black.
bool mostlyPainted(const QImage& image);

} // namespace zl::test
