#include "shell/main_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "lang/language_table.h"
#include "optimizer/optimization_page.h"
#include "optimizer/optimizer.h"
#include "platform/kernel_protocol_statistics.h"
#include "popup/popup_blocker.h"
#include "popup/popup_switch.h"
#include "shell/about_box.h"
#include "shell/graph_display.h"
#include "shell/hide_switch.h"
#include "shell/system_summary.h"
#include "stats/statistics_window.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "stores/web_addresses.h"
#include "traffic/cached_language_texts.h"
#include "traffic/traffic_sampling.h"
#include "widgets/accessible_role.h"
#include "widgets/clickable_picture.h"
#include "widgets/controls.h"
#include "widgets/image_list.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace zl::shell {

namespace {

constexpr const char* CaptionPrefix = "Zephlane Version Orvex - ";
constexpr const char* TrayTip = "Zephlane";
constexpr int WindowWidth = 9855;
constexpr int Frame1Top = 5520;
constexpr int Frame1Height = 975;
constexpr int PopupOnPicture = 15;
constexpr int PopupOffPicture = 14;

} // namespace

Form2::Form2(const stores::General2& registry, lang::Language& language, platform::MessageBoxes& messages,
             desktop::APIStuff& apiStuff, optimizer::Optimizer& optimizer, StartupFacts facts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_registry(registry), m_language(language), m_apiStuff(apiStuff), m_optimizer(optimizer),
      m_facts(std::move(facts)), m_messages(messages), m_background(widgets::programPicture("background.svg"))
{
    setObjectName("Form2");
    widgets::setAccessibleRole(this, QAccessible::Window);
    setWindowIcon(widgets::programPicture("icon.svg"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // As wide inside as the button row and the optimization page, which reach the right edge; the window
    // manager's borders come on top.
    setFixedWidth(widgets::twips(WindowWidth));

    // Handed to the tray, never shown.
    m_mnuf = new QMenu("Fechar", this);
    m_mnuf->setObjectName("mnuf");
    connect(this, &Form2::trayIconPicture, &m_apiStuff, &desktop::APIStuff::SetTrayIcon);

    buildHomePage();
    buildOptimizationPage();
    buildButtonRow();
}

void Form2::buildHomePage()
{
    m_frame2 = widgets::makePage(this, "Frame2", widgets::twipsRect(2640, 0, 7095, 5535));
    const QFont bold = widgets::boldFont(9.75);
    widgets::makeSymbol(m_frame2, "Image1", 240, 120, "symbol-system.svg");
    m_label2 = widgets::makeLabel(m_frame2, "Label2", widgets::twipsRect(840, 240, 3735, 255), bold);
    m_label1 = widgets::makeLabel(m_frame2, "Label1", widgets::twipsRect(840, 840, 6015, 1215), bold);
    widgets::makeSymbol(m_frame2, "Image2", 240, 2160, "symbol-connection.svg");
    m_label3 = widgets::makeLabel(m_frame2, "Label3", widgets::twipsRect(840, 2280, 3735, 255), bold);
    // Eight lines for an interface with a description: heading, type, description, a blank line, two per direction.
    const QRect label4Place = widgets::twipsRect(840, 2760, 6015, 1815);
    m_label4 =
        widgets::makeLabel(m_frame2, "Label4", label4Place, widgets::boldFontFitting(9.75, 8, label4Place.height()));
    const QRect graphPlace = widgets::twipsRect(840, 4560, 4515, 900);
    m_graph = std::make_unique<traffic::TrafficGraph>(m_graphSettings, GraphDisplay::innerSize(graphPlace.size()),
                                                      palette().color(QPalette::Base));
    m_picdisplay = new GraphDisplay(*m_graph, m_frame2);
    m_picdisplay->setObjectName("picdisplay");
    m_picdisplay->setGeometry(graphPlace);
    m_command9 = widgets::makeButton(m_frame2, "Command9", 5640, 4800);
    // The statistics window is modal: this window takes no input while it is open, its timers go on.
    connect(m_command9, &QToolButton::clicked, this,
            [this] { stats::FrmStats::openModal(std::make_unique<platform::KernelProtocolStatistics>(), this); });

    m_label5 =
        widgets::makeLabel(m_frame2, "Label5", widgets::twipsRect(5160, 120, 1935, 255), widgets::boldFont(8.25));
    m_label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label5->setText("Language ?");

    // The flags and the translators' pictures are named in the current language by namePictures().
    const QPoint flagPlaces[] = {{5160, 480}, {6120, 480}, {5160, 1080}, {6120, 1080}, {5160, 1680}, {6120, 1680}};
    int place = 0;
    for (const lang::LanguageEntry& entry : lang::languageTable()) {
        auto* flag =
            new widgets::ClickablePicture(widgets::programPicture(QString::fromUtf8(entry.flagPicture)), {}, m_frame2);
        flag->setObjectName(entry.flagControl);
        flag->setGeometry(widgets::twipsRect(flagPlaces[place].x(), flagPlaces[place].y(), 915, 480));
        connect(flag, &QAbstractButton::clicked, this, [this, code = entry.code] { SwitchLanguage(code); });
        ++place;
    }
    auto* translator = new widgets::ClickablePicture(widgets::programPicture("translator.svg"), {}, m_frame2);
    translator->setObjectName("Image12");
    translator->setGeometry(widgets::twipsRect(5280, 2400, 720, 480));
    connect(translator, &QAbstractButton::clicked, this, &Form2::OpenTranslatorPage);
    auto* tmpl = new widgets::ClickablePicture(widgets::programPicture("template.svg"), {}, m_frame2);
    tmpl->setObjectName("Image13");
    tmpl->setGeometry(widgets::twipsRect(6120, 2400, 720, 480));
    connect(tmpl, &QAbstractButton::clicked, this, &Form2::OpenTranslationTemplate);
}

void Form2::buildOptimizationPage()
{
    m_frame3 = widgets::makePage(this, "Frame3", widgets::twipsRect(2640, 0, 7215, 5535));
    m_frame3->hide();
    m_command1 = widgets::makeButton(m_frame3, "Command1", 5520, 4800);
    m_command10 = widgets::makeButton(m_frame3, "Command10", 5520, 4080);
    m_command10->setText("NoPopup");
    connect(m_command10, &QToolButton::clicked, this, &Form2::togglePopupBlocker);
    m_optimizationPage = std::make_unique<optimizer::OptimizationPage>(m_frame3, m_language, m_registry);
    connect(m_command1, &QToolButton::clicked, this, &Form2::applyOptimization);
}

void Form2::buildButtonRow()
{
    QWidget* frame1 = widgets::makeFrame(this, "Frame1", widgets::twipsRect(0, Frame1Top, WindowWidth, Frame1Height));
    constexpr int top = 240;
    m_command8 = widgets::makeButton(frame1, "Command8", 240, top);
    m_command7 = widgets::makeButton(frame1, "Command7", 1560, top);
    m_command4 = widgets::makeButton(frame1, "Command4", 2880, top);
    m_command5 = widgets::makeButton(frame1, "Command5", 5520, top);
    m_command3 = widgets::makeButton(frame1, "Command3", 6840, top);
    m_command2 = widgets::makeButton(frame1, "Command2", 8160, top);

    connect(m_command8, &QToolButton::clicked, this, &Form2::showHomePage);
    connect(m_command7, &QToolButton::clicked, this, &Form2::showOptimizationPage);
    connect(m_command4, &QToolButton::clicked, this, [this] { m_apiStuff.ShellOpen(this, stores::LinksPage); });
    connect(m_command5, &QToolButton::clicked, this,
            [this] { Form7::openModal(m_language, m_apiStuff, m_facts.anotherCopyAtStart, this); });
    connect(m_command3, &QToolButton::clicked, this, &Form2::restoreAndUninstall);
    connect(m_command2, &QToolButton::clicked, this, &Form2::hideWindow);
}

void Form2::load()
{
    m_trayAlreadyRemoved = 0;
    m_language.ResolveLanguage();
    applyWindowCaption();
    m_sampling = std::make_unique<traffic::TrafficSampling>(m_interfaceTable, m_ipStatistics, m_messages,
                                                            traffic::CachedLanguageTexts(m_language), *m_graph);
    m_apiStuff.TrayInstall(this, m_mnuf);
    m_apiStuff.SetTrayTip(TrayTip);
    applySystemSummary();
    applyCaptions();
    namePictures();
    // The designed height of 6875 adds 380 for the title bar and borders; the window manager draws those
    // around this area, which ends with the button row.
    setFixedHeight(widgets::twips(Frame1Top + Frame1Height));
    applyPictures();
    readPopupBlockerState();

    // Centred now, so that a window started hidden appears centred when it is first shown.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(screen.center() - rect().center());
    if (isHideSwitch(m_facts.argumentText))
        hideWindow();
    else
        show();

    connect(&m_timer2, &QTimer::timeout, this, &Form2::Timer2_Timer, Qt::UniqueConnection);
    m_timer2.start(1000);
}

Form2::~Form2()
{
    // The graph box goes before the graph it shows: closing the window later still sends it a hide event.
    delete m_picdisplay;
}

void Form2::Timer2_Timer()
{
    const std::uint64_t frames = m_graph->frames();
    m_sampling->Timer2_Timer();
    emit trayIconPicture(widgets::ImageList2(m_sampling->picture()));
    // A hidden window gets its text when it is shown again: laying out text nobody sees costs more
    // than the sample itself.
    if (isVisible())
        showConnectionText();
    if (m_graph->frames() != frames)
        m_picdisplay->update();
}

void Form2::showConnectionText()
{
    if (m_sampling && m_label4->text() != m_sampling->Label4())
        m_label4->setText(m_sampling->Label4());
}

void Form2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showConnectionText();
}

void Form2::hideWindow()
{
    // Hidden only where a tray icon brings the window back; on a desktop without a tray it goes to the
    // task bar instead, so the user is never left without a way back.
    if (m_apiStuff.TrayShown()) {
        hide();
        return;
    }
    // Qt does not hand the minimized state of a window never shown on to the window manager: show it first.
    show();
    showMinimized();
}

void Form2::applyWindowCaption()
{
    setWindowTitle(CaptionPrefix + m_language.LanguageText("Pri2"));
}

void Form2::applySystemSummary()
{
    m_label1->setText(SystemSummaryText(m_language, OsName(), m_facts.totalPhysicalMemory.value_or(0)));
}

void Form2::applyCaptions()
{
    const std::pair<QWidget*, const char*> captions[] = {
        {m_command9, "Bot1"}, {m_command8, "Bot1"}, {m_command7, "Bot2"}, {m_command4, "Bot3"},
        {m_command5, "Bot5"}, {m_command3, "Bot6"}, {m_command2, "Bot7"}, {m_command1, "Bot8"},
        {m_label2, "Det1"},   {m_label3, "Det2"},   {m_label5, "Det3"},
    };
    for (const auto& [control, key] : captions)
        widgets::setCaption(control, m_language.LanguageText(key));
    applyAccessibleTexts();
}

void Form2::applyAccessibleTexts()
{
    // The home and statistics buttons share one caption, and the uninstall button's caption has no room to say
    // that it first puts the saved settings back.
    const std::pair<QWidget*, const char*> descriptions[] = {
        {m_command8, "Desc1"}, {m_command9, "Desc2"}, {m_command3, "Desc3"}};
    for (const auto& [control, key] : descriptions) {
        const QString text = m_language.LanguageText(key);
        control->setAccessibleDescription(text);
        control->setToolTip(text);
    }
}

void Form2::applyPictures()
{
    const std::pair<QToolButton*, int> pictures[] = {
        {m_command1, 1},  {m_command2, 2}, {m_command5, 5},  {m_command7, 3},
        {m_command4, 10}, {m_command3, 9}, {m_command8, 11}, {m_command9, 11},
    };
    for (const auto& [button, index] : pictures) {
        const QIcon picture = widgets::ImageList1(index);
        if (!picture.isNull())
            button->setIcon(picture);
    }
}

void Form2::readPopupBlockerState()
{
    // A value that cannot be read starts the blocker on, as for 1.
    const std::optional<bool> on = m_registry.GetDwordValue(stores::SoftwareKey, popup::SwitchValueName).equals(1);
    m_popupBlockerOn = on.value_or(true) ? 1 : 0;
    showPopupBlockerPicture();
    updatePopupBlocker();
}

void Form2::togglePopupBlocker()
{
    m_popupBlockerOn = popup::ToggleNoPopup(m_registry);
    showPopupBlockerPicture();
    updatePopupBlocker();
}

void Form2::showPopupBlockerPicture()
{
    const QIcon picture = widgets::ImageList1(m_popupBlockerOn == 1 ? PopupOnPicture : PopupOffPicture);
    if (!picture.isNull())
        m_command10->setIcon(picture);
}

void Form2::setPopupBlocker(popup::PopupBlocker* blocker)
{
    m_popupBlocker = blocker;
    updatePopupBlocker();
}

void Form2::updatePopupBlocker()
{
    if (!m_popupBlocker)
        return;
    m_popupBlocker->setMainWindowEnabled(isEnabled() && !m_blockedByModal);
    m_popupBlocker->setOn(m_popupBlockerOn == 1);
}

void Form2::showHomePage()
{
    m_label2->setText(m_language.LanguageText("Det1"));
    m_label3->setText(m_language.LanguageText("Det2"));
    m_frame3->hide();
    m_frame2->show();
}

void Form2::showOptimizationPage()
{
    m_optimizationPage->setCaptions();
    m_frame3->show();
    m_frame2->hide();
    m_optimizationPage->applyRememberedChoices();
}

void Form2::applyOptimization()
{
    m_optimizer.ApplyOptimization(m_optimizationPage->choices());
}

void Form2::restoreAndUninstall()
{
    const bool confirmed = m_optimizer.RestoreAndUninstall([this] {
        m_apiStuff.TrayRemove();
        m_trayAlreadyRemoved = 1;
    });
    // The uninstaller has taken over: the program ends without another question.
    if (confirmed)
        QCoreApplication::quit();
}

// A modal window leaves this window enabled but blocked; either way it takes no input.
bool Form2::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        m_blockedByModal = event->type() == QEvent::WindowBlocked;
        updatePopupBlocker();
    }
    return QWidget::event(event);
}

void Form2::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updatePopupBlocker();
    // A minimized window leaves only the tray icon, where there is a tray; hide once the state change has
    // settled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_apiStuff.TrayShown())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void Form2::closeEvent(QCloseEvent* event)
{
    // Nothing is saved or asked; the icon goes with the window unless uninstalling has removed it already.
    if (m_trayAlreadyRemoved != 1)
        m_apiStuff.TrayRemove();
    event->accept();
}

void Form2::paintEvent(QPaintEvent*)
{
    // A busy pointer set while a dialog opened ends when the window is drawn again.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QPainter painter(this);
    widgets::paintBackground(painter, m_background);
}

} // namespace zl::shell
