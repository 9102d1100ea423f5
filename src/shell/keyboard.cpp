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
        order << m_frame2->findChild<QWidget*>(entry.flagControl);
    order << m_frame2->findChild<QWidget*>("Image12") << m_frame2->findChild<QWidget*>("Image13") << m_command9;
    order << m_optimizationPage->choicesInVisualOrder();
    order << m_command10 << m_command1;
    order << m_command8 << m_command7 << m_command4 << m_command5 << m_command3 << m_command2;
    widgets::setTabOrder(order);
}

} // namespace zl::shell
