#include "shell/main_window.h"

#include "lang/language_table.h"
#include "optimizer/optimization_page.h"
#include "widgets/keyboard_habits.h"

#include <QToolButton>

namespace zl::shell {

void MainWindow::setUpKeyboard()
{
    widgets::enterPressesFocusedButton(this);

    // As the eye reads the window: the page shown, top to bottom and left to right, then the button row. The
    // page that is hidden is passed over.
    QList<QWidget*> order;
    for (const lang::LanguageEntry& entry : lang::languageTable())
        order << m_homePage->findChild<QWidget*>(entry.flagControl);
    order << m_homePage->findChild<QWidget*>("translatorPagePicture")
          << m_homePage->findChild<QWidget*>("translationTemplatePicture") << m_statisticsButton;
    order << m_optimizationControls->choicesInVisualOrder();
    order << m_popupSwitchButton << m_applyButton;
    order << m_homeButton << m_optimizationButton << m_linksButton << m_aboutButton << m_uninstallButton
          << m_hideButton;
    widgets::setTabOrder(order);
}

} // namespace zl::shell
