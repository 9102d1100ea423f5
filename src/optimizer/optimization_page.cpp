#include "optimizer/optimization_page.h"

#include "lang/language.h"
#include "optimizer/remembered_choices.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace zl::optimizer {

namespace {

using widgets::twipsRect;

template <typename Control> Control* makeChoice(QWidget* parent, const char* name, const QRect& place)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

struct CheckPlace {
    const char* name;
    int top;
    int width;
};

// Check1 to Check9, by number; they stand on the page in the order 2, 3, 4, 5, 1, 6, 7, 8, 9.
constexpr std::array<CheckPlace, 9> CheckPlaces{{
    {"Check1", 4320, 4455},
    {"Check2", 3360, 6255},
    {"Check3", 3600, 6375},
    {"Check4", 3840, 6255},
    {"Check5", 4080, 4575},
    {"Check6", 4560, 4455},
    {"Check7", 4800, 4455},
    {"Check8", 5040, 4455},
    {"Check9", 5280, 4455},
}};

} // namespace

OptimizationPage::OptimizationPage(QWidget* frame3, const lang::Language& language,
                                   const stores::RegistryAccess& registry)
    : m_language(language), m_registry(registry)
{
    widgets::makeSymbol(frame3, "Image3", 240, 120, "symbol-connection.svg");
    widgets::makeSymbol(frame3, "Image8", 240, 720, "symbol-connection.svg");
    widgets::makeSymbol(frame3, "Image4", 240, 1920, "symbol-system.svg");
    widgets::makeSymbol(frame3, "Image5", 240, 3000, "symbol-system.svg");

    m_label14 = widgets::makeLabel(frame3, "Label14", twipsRect(840, 240, 4695, 255), widgets::boldFont(9.75));
    const QFont small = widgets::boldFont(8.25);
    m_label7 = widgets::makeLabel(frame3, "Label7", twipsRect(840, 840, 4695, 255), small);
    m_label8 = widgets::makeLabel(frame3, "Label8", twipsRect(840, 2040, 7215, 255), small);
    m_label9 = widgets::makeLabel(frame3, "Label9", twipsRect(840, 3120, 6015, 255), small);

    // The connection profiles are one group in Frame7; the port profiles another on the page itself.
    auto* frame7 = new QWidget(frame3);
    frame7->setObjectName("Frame7");
    frame7->setGeometry(twipsRect(720, 1200, 5055, 735));
    m_connectionOptions = {
        makeChoice<QRadioButton>(frame7, "Option6", twipsRect(120, 0, 4215, 255)),
        makeChoice<QRadioButton>(frame7, "Option5", twipsRect(120, 240, 4215, 255)),
        makeChoice<QRadioButton>(frame7, "Option7", twipsRect(120, 480, 3375, 255)),
    };
    m_portOptions = {
        makeChoice<QRadioButton>(frame3, "Option1", twipsRect(840, 2280, 4215, 255)),
        makeChoice<QRadioButton>(frame3, "Option2", twipsRect(840, 2520, 4215, 255)),
        makeChoice<QRadioButton>(frame3, "Option3", twipsRect(840, 2760, 3375, 255)),
    };
    // Each group is exclusive by itself: Qt would otherwise take the options of Frame7 for members of the
    // page's own group, as they are children of its children.
    for (const auto& group : {m_connectionOptions, m_portOptions}) {
        auto* exclusive = new QButtonGroup(frame3);
        for (QRadioButton* option : group)
            exclusive->addButton(option);
    }
    for (std::size_t i = 0; i < CheckPlaces.size(); ++i) {
        const CheckPlace& place = CheckPlaces[i];
        m_checks[i] = makeChoice<QCheckBox>(frame3, place.name, twipsRect(840, place.top, place.width, 255));
    }
    setChoices(PageChoices{});
}

void OptimizationPage::setCaptions()
{
    const std::pair<QWidget*, const char*> captions[] = {
        {m_label14, "Conf1"},
        {m_label7, "Conf2"},
        {m_connectionOptions[0], "Conf3"},
        {m_connectionOptions[1], "Conf4"},
        {m_connectionOptions[2], "Conf5"},
        {m_label8, "Conf6"},
        {m_portOptions[0], "Conf7"},
        {m_portOptions[1], "Conf8"},
        {m_portOptions[2], "Conf9"},
        {m_label9, "Conf10"},
        {m_checks[1], "Conf11"},
        {m_checks[2], "Conf12"},
        {m_checks[3], "Conf13"},
        {m_checks[4], "Conf14"},
        {m_checks[0], "Conf15"},
        {m_checks[5], "Conf16"},
        {m_checks[6], "Conf17"},
        {m_checks[7], "Conf18"},
        {m_checks[8], "Conf19"},
    };
    for (const auto& [control, key] : captions)
        widgets::setCaption(control, m_language.LanguageText(key));
}

void OptimizationPage::applyRememberedChoices()
{
    PageChoices current = choices();
    optimizer::applyRememberedChoices(m_registry, current);
    setChoices(current);
}

QList<QWidget*> OptimizationPage::choicesInVisualOrder() const
{
    QList<QWidget*> order(m_connectionOptions.begin(), m_connectionOptions.end());
    order.append(QList<QWidget*>(m_portOptions.begin(), m_portOptions.end()));
    QList<QWidget*> checks(m_checks.begin(), m_checks.end());
    std::stable_sort(checks.begin(), checks.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return order + checks;
}

PageChoices OptimizationPage::choices() const
{
    const auto selected = [](const std::array<QRadioButton*, 3>& group) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked())
                return static_cast<int>(i) + 1;
        }
        return 0;
    };
    PageChoices choices;
    choices.connection = static_cast<ConnectionProfile>(selected(m_connectionOptions));
    choices.port = static_cast<PortProfile>(selected(m_portOptions));
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        choices.checks[i] = m_checks[i]->isChecked();
    return choices;
}

void OptimizationPage::setChoices(const PageChoices& choices)
{
    if (choices.connection != ConnectionProfile::None)
        m_connectionOptions.at(static_cast<std::size_t>(choices.connection) - 1)->setChecked(true);
    if (choices.port != PortProfile::None)
        m_portOptions.at(static_cast<std::size_t>(choices.port) - 1)->setChecked(true);
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(choices.checks[i]);
}

} // namespace zl::optimizer
