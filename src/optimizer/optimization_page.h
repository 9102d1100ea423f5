#pragma once

#include "optimizer/page_choices.h"

#include <QList>
#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace zl::stores {
class RegistryAccess;
}
namespace zl::lang {
class Language;
}

namespace zl::optimizer {

// The controls of the optimization page, placed on the page frame (Frame3) that the main window owns:
// the connection profiles in Frame7, the serial-port profiles, and the nine check boxes.
class OptimizationPage {
public:
    OptimizationPage(QWidget* frame3, const lang::Language& language, const stores::RegistryAccess& registry);

    // Reads every caption from the current language file.
    void setCaptions();
    // Gives the controls the remembered choices where they hold one of the listed numbers.
    void applyRememberedChoices();

    // The options and check boxes from the top of the page down, the order Tab takes.
    QList<QWidget*> choicesInVisualOrder() const;

    PageChoices choices() const;
    // Selects the options and sets the check boxes; a group given no option stays as it is.
    void setChoices(const PageChoices& choices);

private:
    const lang::Language& m_language;
    const stores::RegistryAccess& m_registry;

    QLabel* m_label14;
    QLabel* m_label7;
    QLabel* m_label8;
    QLabel* m_label9;
    // Option6, Option5, Option7: in the order of the remembered numbers 1, 2, 3.
    std::array<QRadioButton*, 3> m_connectionOptions;
    // Option1, Option2, Option3.
    std::array<QRadioButton*, 3> m_portOptions;
    // Check1 to Check9.
    std::array<QCheckBox*, 9> m_checks;
};

} // namespace zl::optimizer
