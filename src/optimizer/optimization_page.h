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

// The controls of the optimization page, placed on the page that the main window owns: the connection profiles
// in a group of their own, the serial-port profiles, and the nine check boxes.
class OptimizationPage {
public:
    OptimizationPage(QWidget* page, const lang::Language& language, const stores::RegistryAccess& registry);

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

    QLabel* m_titleLabel;
    QLabel* m_connectionTypeLabel;
    QLabel* m_serialPortLabel;
    QLabel* m_optionsLabel;
    // Each group in the order of its remembered numbers 1, 2, 3, which is also its order on the page.
    std::array<QRadioButton*, 3> m_connectionOptions;
    std::array<QRadioButton*, 3> m_portOptions;
    // By PageCheck, the order they stand on the page.
    std::array<QCheckBox*, PageCheckCount> m_checks;
};

} // namespace zl::optimizer
