// MainWindow's home page: the system summary, the connection text with its graph, the statistics button, the
// language flags and the pictures for translators.

#include "shell/main_window.h"

#include "lang/language_table.h"
#include "shell/graph_display.h"
#include "stats/statistics_window.h"
#include "traffic/traffic_monitor.h"
#include "widgets/clickable_picture.h"
#include "widgets/controls.h"
#include "widgets/image_list.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QToolButton>

namespace zl::shell {

void MainWindow::buildHomePage(traffic::TrafficMonitor& traffic)
{
    m_homePage = widgets::makePage(this, "homePage", widgets::twipsRect(2640, 0, 7095, 5535));
    const QFont bold = widgets::boldFont(9.75);
    widgets::makeSymbol(m_homePage, "systemSymbol", 240, 120, "symbol-system.svg");
    m_systemHeadingLabel =
        widgets::makeLabel(m_homePage, "systemHeadingLabel", widgets::twipsRect(840, 240, 3735, 255), bold);
    m_systemSummaryLabel =
        widgets::makeLabel(m_homePage, "systemSummaryLabel", widgets::twipsRect(840, 840, 6015, 1215), bold);
    widgets::makeSymbol(m_homePage, "connectionSymbol", 240, 2160, "symbol-connection.svg");
    m_connectionHeadingLabel =
        widgets::makeLabel(m_homePage, "connectionHeadingLabel", widgets::twipsRect(840, 2280, 3735, 255), bold);
    // Its font is fitted to its height by fitConnectionText().
    m_connectionLabel =
        widgets::makeLabel(m_homePage, "connectionLabel", widgets::twipsRect(840, 2760, 6015, 1815), bold);
    const QRect graphPlace = widgets::twipsRect(840, 4560, 4515, 900);
    m_graph = std::make_unique<traffic::TrafficGraph>(m_graphSettings, GraphDisplay::innerSize(graphPlace.size()),
                                                      palette().color(QPalette::Base));
    auto* graphDisplay = new GraphDisplay(*m_graph, m_homePage);
    // The graph takes each sample's column before the window, which then reads its new scale.
    connect(&traffic, &traffic::TrafficMonitor::sampled, graphDisplay, &GraphDisplay::addColumn);
    m_graphDisplay = graphDisplay;
    m_graphDisplay->setObjectName("graphDisplay");
    m_graphDisplay->setGeometry(graphPlace);
    m_statisticsButton = widgets::makeButton(m_homePage, "statisticsButton", 5640, 4800);
    // The statistics window is modal: this window takes no input while it is open, its timers go on.
    connect(m_statisticsButton, &QToolButton::clicked, this, [this] {
        if (m_statisticsSource)
            stats::StatisticsWindow::openModal(m_statisticsSource(), this, &m_language);
    });

    m_languageHeadingLabel = widgets::makeLabel(m_homePage, "languageHeadingLabel",
                                                widgets::twipsRect(5160, 120, 1935, 255), widgets::boldFont(8.25));
    m_languageHeadingLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The flags and the translators' pictures are named in the current language by namePictures().
    const QPoint flagPlaces[] = {{5160, 480}, {6120, 480}, {5160, 1080}, {6120, 1080}, {5160, 1680}, {6120, 1680}};
    int place = 0;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        auto* flag = new widgets::ClickablePicture(widgets::programPicture(QString::fromUtf8(entry.flagPicture)), {},
                                                   m_homePage);
        flag->setObjectName(entry.flagControl);
        flag->setGeometry(widgets::twipsRect(flagPlaces[place].x(), flagPlaces[place].y(), 915, 480));
        connect(flag, &QAbstractButton::clicked, this, [this, code = entry.code] { SwitchLanguage(code); });
        ++place;
    }
    auto* translator = new widgets::ClickablePicture(widgets::programPicture("translator.svg"), {}, m_homePage);
    translator->setObjectName("translatorPagePicture");
    translator->setGeometry(widgets::twipsRect(5280, 2400, 720, 480));
    connect(translator, &QAbstractButton::clicked, this, &MainWindow::OpenTranslatorPage);
    auto* tmpl = new widgets::ClickablePicture(widgets::programPicture("template.svg"), {}, m_homePage);
    tmpl->setObjectName("translationTemplatePicture");
    tmpl->setGeometry(widgets::twipsRect(6120, 2400, 720, 480));
    connect(tmpl, &QAbstractButton::clicked, this, &MainWindow::OpenTranslationTemplate);
}

void MainWindow::fitConnectionText()
{
    // Eight lines for an interface with a description: heading, type, description, a blank line, two per
    // direction. Measuring loads the system's fonts, which the window needs only once it is on the screen.
    m_connectionLabel->setFont(widgets::boldFontFitting(9.75, 8, m_connectionLabel->height()));
}

} // namespace zl::shell
