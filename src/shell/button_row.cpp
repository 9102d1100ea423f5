// MainWindow's button row, the two pages it switches between, and what the optimization page's buttons start.

#include "shell/main_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "optimizer/optimization_page.h"
#include "optimizer/optimizer.h"
#include "shell/about_box.h"
#include "stores/web_addresses.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace zl::shell {

void MainWindow::buildButtonRow()
{
    m_frame1 = widgets::makeFrame(this, "Frame1", widgets::twipsRect(0, Frame1Top, WindowWidth, Frame1Height));
    constexpr int top = 240;
    m_command8 = widgets::makeButton(m_frame1, "Command8", 240, top);
    m_command7 = widgets::makeButton(m_frame1, "Command7", 1560, top);
    m_command4 = widgets::makeButton(m_frame1, "Command4", 2880, top);
    m_command5 = widgets::makeButton(m_frame1, "Command5", 5520, top);
    m_command3 = widgets::makeButton(m_frame1, "Command3", 6840, top);
    m_command2 = widgets::makeButton(m_frame1, "Command2", 8160, top);

    connect(m_command8, &QToolButton::clicked, this, &MainWindow::showHomePage);
    connect(m_command7, &QToolButton::clicked, this, &MainWindow::showOptimizationPage);
    connect(m_command4, &QToolButton::clicked, this, [this] { m_trayIcon.ShellOpen(this, stores::LinksPage); });
    connect(m_command5, &QToolButton::clicked, this,
            [this] { AboutBox::openModal(m_language, m_trayIcon, m_facts.anotherCopyAtStart, this); });
    connect(m_command3, &QToolButton::clicked, this, &MainWindow::restoreAndUninstall);
    connect(m_command2, &QToolButton::clicked, this, &MainWindow::hideWindow);
}

void MainWindow::buildOptimizationPage()
{
    m_frame3 = widgets::makePage(this, "Frame3", widgets::twipsRect(2640, 0, 7215, 5535));
    m_frame3->hide();
    // Made after the button row, whose top edge it reaches: the row stays in front.
    m_frame3->stackUnder(m_frame1);
    m_command1 = widgets::makeButton(m_frame3, "Command1", 5520, 4800);
    m_command10 = widgets::makeButton(m_frame3, "Command10", 5520, 4080);
    m_command10->setText("NoPopup");
    connect(m_command10, &QToolButton::clicked, this, &MainWindow::togglePopupBlocker);
    m_optimizationPage = std::make_unique<optimizer::OptimizationPage>(m_frame3, m_language, m_registry);
    connect(m_command1, &QToolButton::clicked, this, &MainWindow::applyOptimization);
}

void MainWindow::showHomePage()
{
    m_label2->setText(m_language.LanguageText("Det1"));
    m_label3->setText(m_language.LanguageText("Det2"));
    m_frame3->hide();
    m_frame2->show();
}

void MainWindow::showOptimizationPage()
{
    m_optimizationPage->setCaptions();
    m_frame3->show();
    m_frame2->hide();
    m_optimizationPage->applyRememberedChoices();
}

void MainWindow::applyOptimization()
{
    m_optimizer.ApplyOptimization(m_optimizationPage->choices());
}

void MainWindow::restoreAndUninstall()
{
    const bool confirmed = m_optimizer.RestoreAndUninstall([this] {
        m_trayIcon.TrayRemove();
        m_trayAlreadyRemoved = 1;
    });
    // The uninstaller has taken over: the program ends without another question.
    if (confirmed)
        QCoreApplication::quit();
}

} // namespace zl::shell
