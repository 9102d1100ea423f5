// MainWindow's button row, the two pages it switches between, and what the optimization page's buttons start.

#include "shell/main_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "optimizer/optimization_page.h"
#include "optimizer/optimizer.h"
#include "shell/about_box.h"
#include "shell/optimizer_progress.h"
#include "stores/web_addresses.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace zl::shell {

// Lays out the six buttons on one shared top. Their left edges step by 1320 (240, 1560, 2880),
// then skip one step to 5520 and go on (6840, 8160), which leaves an empty place between the links
// and about buttons.
void MainWindow::buildButtonRow()
{
    m_buttonRow =
        widgets::makeFrame(this, "buttonRow", widgets::twipsRect(0, ButtonRowTop, WindowWidth, ButtonRowHeight));
    constexpr int top = 240;
    m_homeButton = widgets::makeButton(m_buttonRow, "homeButton", 240, top);
    m_optimizationButton = widgets::makeButton(m_buttonRow, "optimizationButton", 1560, top);
    m_linksButton = widgets::makeButton(m_buttonRow, "linksButton", 2880, top);
    m_aboutButton = widgets::makeButton(m_buttonRow, "aboutButton", 5520, top);
    m_uninstallButton = widgets::makeButton(m_buttonRow, "uninstallButton", 6840, top);
    m_hideButton = widgets::makeButton(m_buttonRow, "hideButton", 8160, top);

    connect(m_homeButton, &QToolButton::clicked, this, &MainWindow::showHomePage);
    connect(m_optimizationButton, &QToolButton::clicked, this, &MainWindow::showOptimizationPage);
    connect(m_linksButton, &QToolButton::clicked, this, [this] { m_trayIcon.ShellOpen(this, stores::LinksPage); });
    // The About box is told whether another copy was already running when this one started.
    connect(m_aboutButton, &QToolButton::clicked, this,
            [this] { AboutBox::openModal(m_language, m_trayIcon, m_facts.anotherCopyAtStart, this); });
    connect(m_uninstallButton, &QToolButton::clicked, this, &MainWindow::restoreAndUninstall);
    connect(m_hideButton, &QToolButton::clicked, this, &MainWindow::hideWindow);
    // No pointer to the progress object is kept here; the window is passed to it as its parent.
    new OptimizerProgress(m_optimizer, this);
}

// Must run before setUpKeyboard(), which reads the choices of m_optimizationControls for the Tab
// order.
void MainWindow::buildOptimizationPage()
{
    // The page starts 2640 from the left and is 7215 wide, so it ends at 9855, the window's width.
    // Its height of 5535 runs 15 past ButtonRowTop (5520).
    m_optimizationPage = widgets::makePage(this, "optimizationPage", widgets::twipsRect(2640, 0, 7215, 5535));
    m_optimizationPage->hide();
    // Made after the button row, whose top edge it reaches: the row stays in front.
    m_optimizationPage->stackUnder(m_buttonRow);
    m_applyButton = widgets::makeButton(m_optimizationPage, "applyButton", 5520, 4800);
    m_popupSwitchButton = widgets::makeButton(m_optimizationPage, "popupSwitchButton", 5520, 4080);
    m_popupSwitchButton->setText("NoPopup");
    connect(m_popupSwitchButton, &QToolButton::clicked, this, &MainWindow::togglePopupBlocker);
    // In the free corner right of the connection choices, above the switch.
    m_popupNoticeLabel = widgets::makeLabel(m_optimizationPage, "popupNoticeLabel",
                                            widgets::twipsRect(5520, 840, 1575, 3120), widgets::boldFont(8.25));
    m_popupNoticeLabel->setWordWrap(true);
    // Called only once the label exists, because it fills that label.
    showPopupNotice();
    m_optimizationControls = std::make_unique<optimizer::OptimizationPage>(m_optimizationPage, m_language, m_registry);
    connect(m_applyButton, &QToolButton::clicked, this, &MainWindow::applyOptimization);
}

// The two headings are read again from the language file on each switch to this page.
void MainWindow::showHomePage()
{
    m_systemHeadingLabel->setText(m_language.LanguageText("Det1"));
    m_connectionHeadingLabel->setText(m_language.LanguageText("Det2"));
    m_optimizationPage->hide();
    m_homePage->show();
}

// The captions are set before the page is shown, and the remembered choices are applied once it is
// visible.
void MainWindow::showOptimizationPage()
{
    m_optimizationControls->setCaptions();
    m_optimizationPage->show();
    m_homePage->hide();
    m_optimizationControls->applyRememberedChoices();
}

void MainWindow::applyOptimization()
{
    // The choices are read at the moment of the click, not kept from earlier.
    m_optimizer.ApplyOptimization(m_optimizationControls->choices());
}

void MainWindow::restoreAndUninstall()
{
    // The optimizer gets a callback that removes the tray icon and sets the flag that closeEvent()
    // checks, so that closing the window does not remove the icon a second time.
    m_optimizer.RestoreAndUninstall([this] {
        m_trayIcon.TrayRemove();
        m_trayAlreadyRemoved = 1;
    });
}

} // namespace zl::shell
