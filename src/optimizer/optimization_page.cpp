/*
 * Builds the optimization page's controls on a widget the caller owns, placed in twips, and moves
 * choices between those controls and a PageChoices value. The constructor lays out the symbols,
 * labels, two three-option radio groups and the nine check boxes, then shows the default choices;
 * setCaptions fills in the captions from language keys later. choices() reads each group's
 * selected option as 1 to 3 (0 when none is selected) and the check states by PageCheck index, and
 * setChoices writes the same values back. applyRememberedChoices passes the current state through
 * the remembered registry values and shows the result.
 */
#include "optimizer/optimization_page.h"

#include "lang/language.h"
#include "optimizer/remembered_choices.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace zl::optimizer {

namespace {

using widgets::twipsRect;

// Creates the control as a child of parent, so Qt's parent tree owns and deletes it, and gives it
// an object name and a rectangle already converted from twips.
template <typename Control> Control* makeChoice(QWidget* parent, const char* name, const QRect& place)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// Only what differs between the check boxes, in twips; every box shares the left edge 840 and the
// height 255 used when it is created.
struct CheckPlace {
    const char* name;
    const char* captionKey;
    int top;
    int width;
};

// By PageCheck, top to bottom.
constexpr std::array<CheckPlace, PageCheckCount> CheckPlaces{{
    {"serialPortsCheck", "Conf11", 3360, 6255},
    {"networkImportCheck", "Conf12", 3600, 6375},
    {"rememberChoicesCheck", "Conf13", 3840, 6255},
    {"serialInterruptsCheck", "Conf14", 4080, 4575},
    {"connectionLimitsCheck", "Conf15", 4320, 4455},
    {"graphicsCheck", "Conf16", 4560, 4455},
    {"priorityAndMemoryCheck", "Conf17", 4800, 4455},
    {"dmaBufferCheck", "Conf18", 5040, 4455},
    {"desktopResponseCheck", "Conf19", 5280, 4455},
}};

} // namespace

OptimizationPage::OptimizationPage(QWidget* page, const lang::Language& language,
                                   const stores::RegistryAccess& registry)
    : m_language(language), m_registry(registry)
{
    widgets::makeSymbol(page, "optimizationSymbol", 240, 120, "symbol-connection.svg");
    widgets::makeSymbol(page, "connectionTypeSymbol", 240, 720, "symbol-connection.svg");
    widgets::makeSymbol(page, "serialPortSymbol", 240, 1920, "symbol-system.svg");
    widgets::makeSymbol(page, "optionsSymbol", 240, 3000, "symbol-system.svg");

    m_titleLabel =
        widgets::makeLabel(page, "optimizationTitleLabel", twipsRect(840, 240, 4695, 255), widgets::boldFont(9.75));
    const QFont small = widgets::boldFont(8.25);
    m_connectionTypeLabel = widgets::makeLabel(page, "connectionTypeLabel", twipsRect(840, 840, 4695, 255), small);
    m_serialPortLabel = widgets::makeLabel(page, "serialPortLabel", twipsRect(840, 2040, 7215, 255), small);
    m_optionsLabel = widgets::makeLabel(page, "optionsLabel", twipsRect(840, 3120, 6015, 255), small);

    // The connection profiles are one group in a box of their own; the port profiles another on the page itself.
    auto* connectionTypeGroup = new QWidget(page);
    connectionTypeGroup->setObjectName("connectionTypeGroup");
    connectionTypeGroup->setGeometry(twipsRect(720, 1200, 5055, 735));
    // These rectangles are relative to connectionTypeGroup, not the page: cableOption at 120, 0
    // ends up at 840, 1200 on the page.
    m_connectionOptions = {
        makeChoice<QRadioButton>(connectionTypeGroup, "cableOption", twipsRect(120, 0, 4215, 255)),
        makeChoice<QRadioButton>(connectionTypeGroup, "adslOption", twipsRect(120, 240, 4215, 255)),
        makeChoice<QRadioButton>(connectionTypeGroup, "dialUpOption", twipsRect(120, 480, 3375, 255)),
    };
    // The port options are children of the page itself, so their rectangles are page coordinates.
    m_portOptions = {
        makeChoice<QRadioButton>(page, "externalModemOption", twipsRect(840, 2280, 4215, 255)),
        makeChoice<QRadioButton>(page, "internalModemOption", twipsRect(840, 2520, 4215, 255)),
        makeChoice<QRadioButton>(page, "noModemOption", twipsRect(840, 2760, 3375, 255)),
    };
    // Each group is exclusive by itself: Qt would otherwise take the connection profiles for members of the
    // page's own group, as they are children of its children.
    for (const auto& group : {m_connectionOptions, m_portOptions}) {
        // Each QButtonGroup has the page as parent and is not kept in a member; it lives as long
        // as the page.
        auto* exclusive = new QButtonGroup(page);
        for (QRadioButton* option : group)
            exclusive->addButton(option);
    }
    // The same index i walks CheckPlaces and m_checks, so the boxes land in PageCheck order, top
    // to bottom.
    for (std::size_t i = 0; i < CheckPlaces.size(); ++i) {
        const CheckPlace& place = CheckPlaces[i];
        m_checks[i] = makeChoice<QCheckBox>(page, place.name, twipsRect(840, place.top, place.width, 255));
    }
    // Starts every group with one selected option and the first five boxes checked, the
    // PageChoices defaults, before any remembered values are applied.
    setChoices(PageChoices{});
}

void OptimizationPage::setCaptions()
{
    // The labels and options take "Conf1" to "Conf10" in page order; the check boxes take their
    // keys from CheckPlaces ("Conf11" to "Conf19").
    const std::pair<QWidget*, const char*> captions[] = {
        {m_titleLabel, "Conf1"},           {m_connectionTypeLabel, "Conf2"},  {m_connectionOptions[0], "Conf3"},
        {m_connectionOptions[1], "Conf4"}, {m_connectionOptions[2], "Conf5"}, {m_serialPortLabel, "Conf6"},
        {m_portOptions[0], "Conf7"},       {m_portOptions[1], "Conf8"},       {m_portOptions[2], "Conf9"},
        {m_optionsLabel, "Conf10"},
    };
    for (const auto& [control, key] : captions)
        widgets::setCaption(control, m_language.LanguageText(key));
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        widgets::setCaption(m_checks[i], m_language.LanguageText(CheckPlaces[i].captionKey));
}

void OptimizationPage::applyRememberedChoices()
{
    // Starts from what the controls show now, so a remembered value that is missing or out of
    // range keeps the current state, not the default.
    PageChoices current = choices();
    optimizer::applyRememberedChoices(m_registry, current);
    setChoices(current);
}

QList<QWidget*> OptimizationPage::choicesInVisualOrder() const
{
    // Fifteen widgets: the three connection options, then the three port options, then the nine
    // check boxes in PageCheck order.
    QList<QWidget*> order(m_connectionOptions.begin(), m_connectionOptions.end());
    order.append(QList<QWidget*>(m_portOptions.begin(), m_portOptions.end()));
    order.append(QList<QWidget*>(m_checks.begin(), m_checks.end()));
    return order;
}

PageChoices OptimizationPage::choices() const
{
    // Returns the checked button's position counted from 1, which matches the enum numbers; the
    // second button checked gives 2, Adsl or InternalModem. Returns 0 (None) when no button is
    // checked.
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
    // The enum number minus one picks the button; for example, DialUp (3) selects index 2.
    // Checking it clears the other options through its QButtonGroup. at() throws std::out_of_range
    // for a number outside 1 to 3.
    if (choices.connection != ConnectionProfile::None)
        m_connectionOptions.at(static_cast<std::size_t>(choices.connection) - 1)->setChecked(true);
    if (choices.port != PortProfile::None)
        m_portOptions.at(static_cast<std::size_t>(choices.port) - 1)->setChecked(true);
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(choices.checks[i]);
}

} // namespace zl::optimizer
