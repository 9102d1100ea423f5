// MainWindow, the main window: built from its pages and button row, started by load(), showing the traffic
// monitor's samples, and its window events.

#include "shell/main_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "optimizer/optimization_page.h"
#include "optimizer/optimizer.h"
#include "platform/session/message_boxes.h"
#include "popup/popup_blocker.h"
#include "shell/graph_display.h"
#include "shell/hide_switch.h"
#include "stores/program_names.h"
#include "traffic/traffic_monitor.h"
#include "widgets/accessible_role.h"
#include "widgets/image_list.h"
#include "widgets/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace zl::shell {

namespace {

constexpr const char* TrayTip = "Zephlane";

} // namespace

MainWindow::MainWindow(const stores::RegistryAccess& registry, lang::Language& language,
                       platform::MessageBoxes& messages, desktop::TrayIcon& trayIcon, optimizer::Optimizer& optimizer,
                       traffic::TrafficMonitor& traffic, StartupFacts facts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_registry(registry), m_language(language), m_trayIcon(trayIcon), m_optimizer(optimizer),
      m_facts(std::move(facts)), m_messages(messages), m_background("background.svg"),
      m_connectionText([&language](const QString& key) { return language.LanguageText(key); })
{
    setObjectName("MainWindow");
    widgets::setAccessibleRole(this, QAccessible::Window);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // As wide inside as the button row and the optimization page, which reach the right edge; the window
    // manager's borders come on top.
    setFixedWidth(widgets::twips(WindowWidth));

    // The tray icon's menu.
    m_trayMenu = new QMenu("Fechar", this);
    m_trayMenu->setObjectName("trayMenu");
    // The tray picture tells of every sample, whether this window is shown or not.
    connect(&traffic, &traffic::TrafficMonitor::sampled, this, [this](const traffic::TrafficSample& sample) {
        m_trayIcon.SetTrayIcon(widgets::trayPicture(sample.picture));
    });

    buildHomePage(traffic);
    buildButtonRow();
    connect(&traffic, &traffic::TrafficMonitor::sampled, this, &MainWindow::showSample);
}

void MainWindow::setHistoryOpener(std::function<void()> open)
{
    if (!m_historyAction) {
        m_historyAction = new QAction(this);
        m_historyAction->setObjectName("historyAction");
        m_historyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
        addAction(m_historyAction);
        m_trayMenu->insertAction(m_trayMenu->actions().value(0), m_historyAction);
        m_graphDisplay->addAction(m_historyAction);
        m_graphDisplay->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(static_cast<GraphDisplay*>(m_graphDisplay), &GraphDisplay::doubleClicked, m_historyAction,
                &QAction::trigger);
        applyTrayMenuTexts();
    }
    disconnect(m_historyAction, &QAction::triggered, nullptr, nullptr);
    connect(m_historyAction, &QAction::triggered, this, std::move(open));
}

void MainWindow::load()
{
    m_trayAlreadyRemoved = 0;
    m_language.ResolveLanguage();
    applyWindowCaption();
    // The designed height of 6875 adds 380 for the title bar and borders; the window manager draws those
    // around this area, which ends with the button row.
    setFixedHeight(widgets::twips(ButtonRowTop + ButtonRowHeight));
    // Centred now, so that a window started hidden appears centred when it is first shown.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(screen.center() - rect().center());

    // A window to be shown goes on the screen first. It is drawn only once start-up has returned to the event
    // loop, so what follows is all in its first frame, and the fonts and pictures that only drawing needs are
    // loaded once the window is there. So are the pages shown and the fixed texts set: each tells screen
    // readers, and the first news opens the desktop's accessibility connection, a round trip to the session
    // bus that the window need not wait for.
    const bool hidden = isHideSwitch(m_facts.argumentText);
    if (!hidden) {
        m_buttonRow->hide();
        m_homePage->hide();
        show();
        m_buttonRow->show();
        m_homePage->show();
    }
    m_languageHeadingLabel->setText("Language ?");
    // Hidden at first, and its choices tell screen readers as they are set.
    buildOptimizationPage();
    setUpKeyboard();
    // Before the tray icon, which shows the window's icon.
    setWindowIcon(widgets::programPicture("icon.svg"));
    m_trayIcon.TrayInstall(this, m_trayMenu);
    m_trayIcon.SetTrayTip(TrayTip);
    connect(&m_trayIcon, &desktop::TrayIcon::trayShownChanged, this, &MainWindow::trayShownChanged,
            Qt::UniqueConnection);
    applySystemSummary();
    applyCaptions();
    namePictures();
    applyPictures();
    readPopupBlockerState();
    fitConnectionText();
    if (hidden)
        hideWindow();
}

MainWindow::~MainWindow()
{
    // The graph box goes before the graph it shows: closing the window later still sends it a hide event.
    delete m_graphDisplay;
}

void MainWindow::showSample(const traffic::TrafficSample& sample)
{
    // Said once, and after the tick: a message box's own event loop must not run the tick inside itself.
    if (sample.tableRead == platform::TableRead::NotSupported && !std::exchange(m_toldNoInterfaceTable, true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_messages.warn(stores::ProgramTitle, QStringLiteral("IP Helper is not supported by this system."));
            },
            Qt::QueuedConnection);
    }
    m_connectionText.take(sample);
    // A hidden window gets its texts when it is shown again: laying out text nobody sees costs more
    // than the sample itself, and a new scale's description is read from the language file.
    if (isVisible()) {
        showConnectionText();
        showGraphScale();
    }
}

void MainWindow::showConnectionText()
{
    if (m_connectionLabel->text() != m_connectionText.connectionText())
        m_connectionLabel->setText(m_connectionText.connectionText());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showConnectionText();
    showGraphScale();
}

void MainWindow::hideWindow()
{
    // Hidden only where a tray icon brings the window back; on a desktop without a tray it goes to the
    // task bar instead, so the user is never left without a way back.
    if (m_trayIcon.TrayShown()) {
        hide();
        return;
    }
    // Qt does not hand the minimized state of a window never shown on to the window manager: show it first.
    show();
    showMinimized();
}

void MainWindow::trayShownChanged(bool shown)
{
    // A window hidden in a tray that has gone would have no way back: it goes to the task bar instead. A tray
    // that comes back takes the window again at the next hide.
    if (!shown && !isVisible())
        hideWindow();
}

// A modal window leaves this window enabled but blocked; either way it takes no input.
bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        m_blockedByModal = event->type() == QEvent::WindowBlocked;
        updatePopupBlocker();
    }
    return QWidget::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updatePopupBlocker();
    // A minimized window leaves only the tray icon, where there is a tray; hide once the state change has
    // settled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon.TrayShown())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing is saved or asked; the icon goes with the window unless uninstalling has removed it already.
    if (m_trayAlreadyRemoved != 1)
        m_trayIcon.TrayRemove();
    event->accept();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    // A busy pointer set while a dialog opened ends when the window is drawn again.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QPainter painter(this);
    m_background.paint(painter);
}

} // namespace zl::shell
