// MainWindow's texts from the language file: the window caption, the system summary, the captions and
// descriptions of the controls, the tray menu's entries, and the buttons' pictures.

#include "shell/main_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "shell/system_summary.h"
#include "traffic/graph_scale.h"
#include "traffic/traffic_graph.h"
#include "widgets/controls.h"
#include "widgets/image_list.h"

#include <QLabel>
#include <QToolButton>

namespace zl::shell {

namespace {

constexpr const char* CaptionPrefix = "Zephlane Version Orvex - ";

} // namespace

void MainWindow::applyWindowCaption()
{
    setWindowTitle(CaptionPrefix + m_language.LanguageText("Pri2"));
}

void MainWindow::applySystemSummary()
{
    m_systemSummaryLabel->setText(SystemSummaryText(m_language, OsName(), m_facts.totalPhysicalMemory.value_or(0)));
}

void MainWindow::applyCaptions()
{
    const std::pair<QWidget*, const char*> captions[] = {
        {m_statisticsButton, "Bot1"},     {m_homeButton, "Bot1"},
        {m_optimizationButton, "Bot2"},   {m_linksButton, "Bot3"},
        {m_aboutButton, "Bot5"},          {m_uninstallButton, "Bot6"},
        {m_hideButton, "Bot7"},           {m_applyButton, "Bot8"},
        {m_systemHeadingLabel, "Det1"},   {m_connectionHeadingLabel, "Det2"},
        {m_languageHeadingLabel, "Det3"}, {m_popupNoticeLabel, "Pop1"},
    };
    for (const auto& [control, key] : captions)
        widgets::setCaption(control, m_language.LanguageText(key));
    applyAccessibleTexts();
    applyTrayMenuTexts();
}

void MainWindow::applyTrayMenuTexts()
{
    // An entry without a text could not be told from the other one.
    const auto text = [this](const char* key, const char* fallback) {
        const QString text = m_language.LanguageText(key);
        return text.isEmpty() ? QString::fromUtf8(fallback) : text;
    };
    m_trayIcon.SetTrayMenuTexts(text("Tray1", "Show"), text("Tray2", "Close"));
    if (m_historyAction)
        m_historyAction->setText(text("Hist1", "Traffic history"));
}

void MainWindow::applyAccessibleTexts()
{
    // The home and statistics buttons share one caption, and the uninstall button's caption has no room to say
    // that it first puts the saved settings back.
    const std::pair<QWidget*, const char*> descriptions[] = {
        {m_homeButton, "Desc1"}, {m_statisticsButton, "Desc2"}, {m_uninstallButton, "Desc3"}};
    for (const auto& [control, key] : descriptions) {
        const QString text = m_language.LanguageText(key);
        control->setAccessibleDescription(text);
        control->setToolTip(text);
    }
    m_describedScale.reset();
    showGraphScale();
}

void MainWindow::showGraphScale()
{
    const double scale = m_graph->fullScaleKilobits();
    if (m_describedScale == scale)
        return;
    m_describedScale = scale;
    const auto languageText = [this](const QString& key) { return m_language.LanguageText(key); };
    const QString text = m_language.LanguageText("Desc4").arg(traffic::ScaleText(scale, languageText));
    m_graphDisplay->setAccessibleDescription(text);
    m_graphDisplay->setToolTip(text);
}

void MainWindow::applyPictures()
{
    const std::pair<QToolButton*, int> pictures[] = {
        {m_applyButton, 1},  {m_hideButton, 2},      {m_aboutButton, 5}, {m_optimizationButton, 3},
        {m_linksButton, 10}, {m_uninstallButton, 9}, {m_homeButton, 11}, {m_statisticsButton, 11},
    };
    for (const auto& [button, index] : pictures) {
        const QIcon picture = widgets::buttonPicture(index);
        if (!picture.isNull())
            button->setIcon(picture);
    }
}

} // namespace zl::shell
