// StatisticsWindow, the statistics window: the IP, TCP, UDP and ICMP counters on five pages.

#include "stats/statistics_window.h"

#include "lang/language.h"
#include "widgets/controls.h"
#include "widgets/image_list.h"
#include "widgets/keyboard_habits.h"
#include "widgets/twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>

namespace zl::stats {

namespace {

constexpr int PageButtonPicture = 13;
constexpr int RowPicture = 12;
constexpr int ButtonTop = 4800;
constexpr int ButtonLefts[] = {2760, 4080, 5400, 6720, 8040};

QFont captionFont()
{
    QFont font;
    font.setFamilies({"Times New Roman", "Liberation Serif", "DejaVu Serif"});
    font.setPointSizeF(15.75);
    return font;
}

} // namespace

StatisticsWindow::StatisticsWindow(std::unique_ptr<platform::ProtocolStatistics> source, QWidget* parent,
                                   const lang::Language* language)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_source(std::move(source)), m_language(language), m_background("background.svg"), m_refreshTimer(this)
{
    setObjectName("StatisticsWindow");
    setWindowTitle(text("Stat1", "Statistics"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(widgets::twips(9705), widgets::twips(5535));

    auto* icon = new QLabel(this);
    icon->setObjectName("statisticsSymbol");
    icon->setGeometry(widgets::twipsRect(2640, 120, 480, 480));
    icon->setPixmap(widgets::programPicture("symbol-statistics.svg").pixmap(icon->size()));

    auto* caption = new QLabel(text("Stat1", "Statistics"), this);
    caption->setObjectName("captionLabel");
    caption->setFont(captionFont());
    caption->setAlignment(Qt::AlignCenter);
    caption->move(widgets::twips(3240), widgets::twips(120));
    caption->adjustSize();

    const QIcon pagePicture = widgets::buttonPicture(PageButtonPicture);
    int place = 0;
    QList<QWidget*> buttons;
    for (const StatsPage& page : statsPages()) {
        QToolButton* button = widgets::makeButton(this, page.button, ButtonLefts[place++], ButtonTop);
        buttons << button;
        button->setText(page.captionKey ? text(page.captionKey, page.caption) : QString::fromLatin1(page.caption));
        if (!pagePicture.isNull())
            button->setIcon(pagePicture);
        connect(button, &QToolButton::clicked, this, [this, code = page.code] { selectPage(code); });
        buildList(page);
    }
    // The list shown, then the page buttons from left to right.
    widgets::setTabOrder(QList<QWidget*>(m_lists.begin(), m_lists.end()) + buttons);
    widgets::enterPressesFocusedButton(this);
    widgets::escapeCloses(this);

    // The refresh runs from the window's creation to its closing, whichever page is shown.
    m_refreshTimer.setObjectName("refreshTimer");
    connect(&m_refreshTimer, &QTimer::timeout, this, &StatisticsWindow::refresh);
    m_refreshTimer.start(RefreshInterval);
}

QString StatisticsWindow::text(const char* key, const char* english) const
{
    const QString translated = m_language ? m_language->LanguageText(QString::fromLatin1(key)) : QString();
    return translated.isEmpty() ? QString::fromLatin1(english) : translated;
}

void StatisticsWindow::buildList(const StatsPage& page)
{
    auto* list = new QTreeWidget(this);
    list->setObjectName(page.list);
    list->setGeometry(widgets::twipsRect(2640, 600, 6615, 3615));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setHeaderLabels({text("Stat2", "Parameter"), text("Stat3", "Value")});
    list->header()->setSectionsMovable(false);
    list->setColumnWidth(0, qRound(list->width() * 0.665));
    list->setColumnWidth(1, qRound(list->width() * 0.3));
    // The selection shows only while the list has the focus.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
    list->setPalette(palette);

    const QIcon rowPicture = widgets::buttonPicture(RowPicture);
    int number = 0;
    for (const StatsRow& row : page.rows) {
        const QByteArray key = page.rowKeyPrefix + QByteArray::number(++number);
        auto* item = new QTreeWidgetItem(list, {text(key.constData(), row.label), QString()});
        item->setIcon(0, rowPicture);
    }
    // The first row is the current one: a list reached with Tab shows its focus on it.
    list->setCurrentItem(list->topLevelItem(0));
    m_lists.push_back(list);
}

StatisticsWindow* StatisticsWindow::openModal(std::unique_ptr<platform::ProtocolStatistics> source, QWidget* owner,
                                              const lang::Language* language)
{
    auto* window = new StatisticsWindow(std::move(source), owner, language);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->load();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    return window;
}

void StatisticsWindow::load()
{
    selectPage("tcp");
    m_values.load(*m_source, *this);
    update();
}

void StatisticsWindow::selectPage(const char* code)
{
    m_currentPage = code;
    applyCurrentPage();
}

void StatisticsWindow::applyCurrentPage()
{
    const auto pages = statsPages();
    for (std::size_t page = 0; page < pages.size(); ++page)
        m_lists[page]->setVisible(std::strcmp(pages[page].code, m_currentPage) == 0);
}

void StatisticsWindow::refresh()
{
    m_values.refresh(*m_source, *this);
}

void StatisticsWindow::setValueText(std::size_t page, std::size_t row, const std::string& text)
{
    m_lists[page]->topLevelItem(static_cast<int>(row))->setText(1, QString::fromStdString(text));
}

void StatisticsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_background.paint(painter);
}

} // namespace zl::stats
