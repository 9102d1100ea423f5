// MainWindow, the main window: the home page, the optimization page and the button row.

#pragma once

#include "traffic/connection_text_writer.h"
#include "traffic/traffic_graph.h"
#include "widgets/image_list.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace zl::stores {
class RegistryAccess;
}
namespace zl::lang {
class Language;
}
namespace zl::optimizer {
class OptimizationPage;
class Optimizer;
} // namespace zl::optimizer
namespace zl::platform {
class MessageBoxes;
class ProtocolStatistics;
} // namespace zl::platform
namespace zl::traffic {
class TrafficMonitor;
struct TrafficSample;
} // namespace zl::traffic
namespace zl::desktop {
class TrayIcon;
}
namespace zl::popup {
class PopupBlocker;
}

namespace zl::shell {

// What start-up takes from the system: read by the caller, so that the window itself stays free of
// system calls and can be started with any facts.
struct StartupFacts {
    QString argumentText;
    QString windowsDir;
    QString osName;
    std::optional<std::uint64_t> totalPhysicalMemory;
    // Whether another copy of the program was already running when this one started.
    bool anotherCopyAtStart = false;
};

// The main window: home page, optimization page and the button row. It hides rather than closes in
// everyday use; closing it ends the program. Its texts, its graph and the tray picture follow the traffic
// monitor's samples.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(const stores::RegistryAccess& registry, lang::Language& language, platform::MessageBoxes& messages,
               desktop::TrayIcon& trayIcon, optimizer::Optimizer& optimizer, traffic::TrafficMonitor& traffic,
               StartupFacts facts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The blocker that watches the browser windows; it follows the switch and this window's state.
    void setPopupBlocker(popup::PopupBlocker* blocker);
    // Where the statistics window reads the kernel's counters, a new reader for each window.
    using StatisticsSource = std::function<std::unique_ptr<platform::ProtocolStatistics>()>;
    void setStatisticsSource(StatisticsSource source) { m_statisticsSource = std::move(source); }

    // What opens the traffic history window: the tray menu, the graph's context menu and a double click on it,
    // and Ctrl+H offer it once this is set.
    void setHistoryOpener(std::function<void()> open);

    // Runs the start-up sequence, then shows the window centred on the screen unless the argument
    // text asks to start hidden.
    void load();

    const QString& WindowsDir() const { return m_facts.windowsDir; }
    const QString& OsName() const { return m_facts.osName; }
    std::int32_t PopupBlockerOn() const { return m_popupBlockerOn; }
    std::int32_t TrayAlreadyRemoved() const { return m_trayAlreadyRemoved; }
    const traffic::TrafficGraph& trafficGraph() const { return *m_graph; }

    // The descriptions that tell the buttons with one shared caption apart and the graph's, in the current
    // language; part of setting the captions.
    void applyAccessibleTexts();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Places in 1/1440 inch that the window and its button row share.
    static constexpr int WindowWidth = 9855;
    static constexpr int ButtonRowTop = 5520;
    static constexpr int ButtonRowHeight = 975;

    // The home page (home_page.cpp).
    void buildHomePage(traffic::TrafficMonitor& traffic);
    void fitConnectionText();
    // Enter and the Tab order over both pages and the button row (keyboard.cpp).
    void setUpKeyboard();
    // The button row and the pages it switches between (button_row.cpp).
    void buildOptimizationPage();
    void buildButtonRow();
    void showHomePage();
    void showOptimizationPage();
    void applyOptimization();
    void restoreAndUninstall();
    // Texts from the language file (main_window_texts.cpp).
    void applyWindowCaption();
    void applySystemSummary();
    void applyCaptions();
    void applyTrayMenuTexts();
    void applyPictures();
    // The flags and the translators' pictures (language_switching.cpp).
    void SwitchLanguage(std::int32_t code);
    // Tells the user that a setting of the window (its language, the pop-up switch) could not be stored.
    void tellRefusedSetting();
    void OpenTranslatorPage();
    void OpenTranslationTemplate();
    void namePictures();
    // The pop-up blocker switch (popup_switch_button.cpp).
    void readPopupBlockerState();
    void togglePopupBlocker();
    void showPopupBlockerPicture();
    void updatePopupBlocker();
    void showPopupNotice();
    // The traffic samples and the window's own state (main_window.cpp).
    void showSample(const traffic::TrafficSample& sample);
    void showConnectionText();
    // The graph's description with the traffic its top stands for, renewed when that changes.
    void showGraphScale();
    void hideWindow();
    void trayShownChanged(bool shown);

    const stores::RegistryAccess& m_registry;
    lang::Language& m_language;
    desktop::TrayIcon& m_trayIcon;
    optimizer::Optimizer& m_optimizer;
    const StartupFacts m_facts;
    platform::MessageBoxes& m_messages;
    const widgets::BackgroundPicture m_background;

    traffic::GraphSettings m_graphSettings;
    std::unique_ptr<traffic::TrafficGraph> m_graph;
    traffic::ConnectionTextWriter m_connectionText;
    std::optional<double> m_describedScale; // kilobits a second, as the graph's description gives it

    std::int32_t m_popupBlockerOn = 0;
    std::int32_t m_trayAlreadyRemoved = 0;
    bool m_toldNoInterfaceTable = false;
    popup::PopupBlocker* m_popupBlocker = nullptr;
    StatisticsSource m_statisticsSource;
    bool m_blockedByModal = false;
    std::unique_ptr<optimizer::OptimizationPage> m_optimizationControls;

    QMenu* m_trayMenu = nullptr;
    QAction* m_historyAction = nullptr;
    QWidget* m_buttonRow = nullptr;
    QWidget* m_homePage = nullptr;
    QWidget* m_optimizationPage = nullptr;
    QLabel* m_systemSummaryLabel = nullptr;
    QLabel* m_systemHeadingLabel = nullptr;
    QLabel* m_connectionHeadingLabel = nullptr;
    QLabel* m_connectionLabel = nullptr;
    QLabel* m_languageHeadingLabel = nullptr;
    QWidget* m_graphDisplay = nullptr;
    QToolButton* m_applyButton = nullptr;
    QToolButton* m_hideButton = nullptr;
    QToolButton* m_uninstallButton = nullptr;
    QToolButton* m_linksButton = nullptr;
    QToolButton* m_aboutButton = nullptr;
    QToolButton* m_optimizationButton = nullptr;
    QToolButton* m_homeButton = nullptr;
    QToolButton* m_statisticsButton = nullptr;
    QToolButton* m_popupSwitchButton = nullptr;
    QLabel* m_popupNoticeLabel = nullptr; // no browser has come to the switched-on blocker
};

} // namespace zl::shell
