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
#include <QTableWidget>
#include <cstring>

namespace zl::stats {

namespace {

constexpr int PageButtonPicture = 13;
constexpr int RowPicture = 12;
constexpr int ButtonTop = 4800;
// There is one left edge for each page in the order of statsPages, indexed by place in the
// constructor, so there must be no more than five pages.
constexpr int ButtonLefts[] = {2760, 4080, 5400, 6720, 8040};

QFont captionFont()
{
    QFont font;
    // Qt tries these families in the given order and uses the first one that is installed.
    font.setFamilies({"Times New Roman", "Liberation Serif", "DejaVu Serif"});
    font.setPointSizeF(15.75);
    return font;
}

} // namespace

// Builds one list and one button per page in the order of statsPages. A list's index in m_lists is
// therefore its page's index, which applyCurrentPage and setValueText rely on.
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
        // A page without a caption key shows its caption untranslated.
        button->setText(page.captionKey ? text(page.captionKey, page.caption) : QString::fromLatin1(page.caption));
        if (!pagePicture.isNull())
            button->setIcon(pagePicture);
        connect(button, &QToolButton::clicked, this, [this, code = page.code] { selectPage(code); });
        // buildList appends to m_lists, which keeps list i paired with page i.
        buildList(page);
    }
    // The list shown, then the page buttons from left to right.
    widgets::setTabOrder(QList<QWidget*>(m_lists.begin(), m_lists.end()) + buttons);
    widgets::enterPressesFocusedButton(this);
    widgets::escapeCloses(this);

    // The refresh runs from the window's creation to its closing, whichever page is shown.
    m_refreshTimer.setObjectName("refreshTimer");
    connect(&m_refreshTimer, &QTimer::timeout, this, &StatisticsWindow::refresh);
    // The timer starts before load has filled in any values. Being a member, it stops with the
    // window.
    m_refreshTimer.start(RefreshInterval);
}

QString StatisticsWindow::text(const char* key, const char* english) const
{
    // Without a language, or with an empty translation, the English text is used.
    const QString translated = m_language ? m_language->LanguageText(QString::fromLatin1(key)) : QString();
    return translated.isEmpty() ? QString::fromLatin1(english) : translated;
}

void StatisticsWindow::buildList(const StatsPage& page)
{
    // A table rather than a tree: a tree view asks the display server where the pointer is each time it paints,
    // a round trip for every refresh that changes a shown value.
    auto* list = new QTableWidget(static_cast<int>(page.rows.size()), 2, this);
    list->setObjectName(page.list);
    list->setGeometry(widgets::twipsRect(2640, 600, 6615, 3615));
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setHorizontalHeaderLabels({text("Stat2", "Parameter"), text("Stat3", "Value")});
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    // The two shares add up to 96.5% of the width; with the last section stretched, the value
    // column takes whatever is left.
    list->setColumnWidth(0, qRound(list->width() * 0.665));
    list->setColumnWidth(1, qRound(list->width() * 0.3));
    // The selection shows only while the list has the focus.
    QPalette palette = list->palette();
    // Setting the inactive highlight to the base colour makes a selected row look unselected once
    // the focus leaves the list.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
    list->setPalette(palette);

    const QIcon rowPicture = widgets::buttonPicture(RowPicture);
    int number = 0;
    for (const StatsRow& row : page.rows) {
        // A prefix P gives P1 for the first row, P2 for the second, and so on, with the row's
        // label as the fallback.
        const QByteArray key = page.rowKeyPrefix + QByteArray::number(number + 1);
        auto* name = new QTableWidgetItem(rowPicture, text(key.constData(), row.label));
        list->setItem(number, 0, name);
        // The empty value cell is created now so that setValueText always finds an item to write
        // into.
        list->setItem(number, 1, new QTableWidgetItem());
        ++number;
    }
    // Rows as high as their contents, as a list's.
    const QAbstractItemView* view = list;
    // Without a minimum of 1, the style's minimum could raise the height measured from the first
    // row below.
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(view->sizeHintForRow(0));
    // The first row is the current one: a list reached with Tab shows its focus on it.
    list->setCurrentCell(0, 0);
    m_lists.push_back(list);
}

StatisticsWindow* StatisticsWindow::openModal(std::unique_ptr<platform::ProtocolStatistics> source, QWidget* owner,
                                              const lang::Language* language)
{
    auto* window = new StatisticsWindow(std::move(source), owner, language);
    // The window deletes itself when closed, so the returned pointer becomes stale after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    // Loading before show means the first painted frame already holds the TCP page and its values.
    window->load();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // Subtracting the window's centre from the centre of the available screen area places the
    // window's middle on the screen's middle.
    window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    return window;
}

void StatisticsWindow::load()
{
    selectPage("tcp");
    // m_values reads from the source and is handed this window as its target.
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
    // Codes are compared by content, so exactly the list whose page code matches is shown, and an
    // unknown code hides every list.
    for (std::size_t page = 0; page < pages.size(); ++page)
        m_lists[page]->setVisible(std::strcmp(pages[page].code, m_currentPage) == 0);
}

void StatisticsWindow::refresh()
{
    m_values.refresh(*m_source, *this);
}

void StatisticsWindow::setValueText(std::size_t page, std::size_t row, const std::string& text)
{
    // Neither index is checked: page must be below the number of lists and row below that page's
    // row count.
    m_lists[page]->item(static_cast<int>(row), 1)->setText(QString::fromStdString(text));
}

void StatisticsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Child widgets paint after this, over the background; the white palette fill comes first
    // through autoFillBackground.
    m_background.paint(painter);
}

} // namespace zl::stats
