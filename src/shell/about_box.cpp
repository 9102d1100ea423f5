// AboutBox, the About box: who makes the program, its web site and the partner banners.

#include "shell/about_box.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "shell/about_text.h"
#include "stores/web_addresses.h"
#include "widgets/clickable_picture.h"
#include "widgets/controls.h"
#include "widgets/image_list.h"
#include "widgets/keyboard_habits.h"
#include "widgets/link_cursor.h"
#include "widgets/link_label.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <qdrawutil.h>

namespace zl::shell {

namespace {

constexpr qreal FontPoints = 8.25;
const QColor LinkBlue(0, 0, 255);

// A partner's banner, hidden until the box is opened; named for screen readers by the partner's site.
widgets::ClickablePicture* makeBanner(QWidget* parent, const char* name, const char* picture, QLatin1StringView site)
{
    auto* banner = new widgets::ClickablePicture(widgets::programPicture(picture), QUrl(site).host(), parent);
    banner->setObjectName(name);
    banner->hide();
    return banner;
}

} // namespace

AboutBox* AboutBox::openModal(const lang::Language& language, desktop::TrayIcon& trayIcon, bool anotherCopyAtStart,
                              QWidget* owner)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Loading begins with this check: the event loop ends as soon as this click has been handled, and the
    // icon goes first, so that the tray shows no icon of a program that has gone.
    if (anotherCopyAtStart) {
        trayIcon.TrayRemove();
        QCoreApplication::exit(0);
        return nullptr;
    }
    auto* box = new AboutBox(language, trayIcon, owner);
    box->m_textLabel->setText(AboutText(language));
    box->m_firstPartnerBanner->show();
    box->m_secondPartnerBanner->show();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    box->move(screen->availableGeometry().center() - box->rect().center());
    // Modal without an event loop of its own: the main window takes no input, and its timers go on.
    box->show();
    return box;
}

AboutBox::AboutBox(const lang::Language& language, desktop::TrayIcon& trayIcon, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_trayIcon(trayIcon),
      m_background(widgets::programPicture("about-background.svg"))
{
    setObjectName("AboutBox");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(widgets::twips(OuterWidth), widgets::twips(OuterHeight));

    m_siteLink = new widgets::LinkLabel(QString(stores::ProductSite), this);
    m_siteLink->setObjectName("siteLink");
    m_siteLink->setGeometry(clientPlace(1680, 1440, 3135, 255));
    QFont linkFont = widgets::boldFont(FontPoints);
    linkFont.setUnderline(true);
    m_siteLink->setFont(linkFont);
    QPalette blue = m_siteLink->palette();
    blue.setColor(QPalette::WindowText, LinkBlue);
    m_siteLink->setPalette(blue);
    m_siteLink->setCursor(widgets::linkCursor());
    connect(m_siteLink, &widgets::LinkLabel::clicked, this,
            [this] { m_trayIcon.ShellOpen(this, stores::ProductSite); });

    QFont textFont = widgets::boldFont(FontPoints);
    textFont.setBold(false);
    m_textLabel = widgets::makeLabel(this, "textLabel", clientPlace(240, 1800, 5535, 855), textFont);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setForegroundRole(QPalette::Text);

    m_firstPartnerBanner = makeBanner(this, "firstPartnerBanner", "partners/first.svg", stores::FirstPartnerSite);
    m_firstPartnerBanner->setGeometry(clientPlace(360, 2760, 1800, 615));
    connect(m_firstPartnerBanner, &widgets::ClickablePicture::clicked, this,
            [this] { m_trayIcon.ShellOpen(this, stores::FirstPartnerSite); });
    m_secondPartnerBanner = makeBanner(this, "secondPartnerBanner", "partners/second.svg", stores::SecondPartnerSite);
    m_secondPartnerBanner->setGeometry(clientPlace(2400, 2760, 1800, 570));
    connect(m_secondPartnerBanner, &widgets::ClickablePicture::clicked, this,
            [this] { m_trayIcon.ShellOpen(this, stores::SecondPartnerSite); });

    m_exitButton = new QPushButton(this);
    m_exitButton->setObjectName("exitButton");
    m_exitButton->setGeometry(clientPlace(4800, 3120, 1095, 375));
    m_exitButton->setCursor(Qt::PointingHandCursor);
    // The box opens with the focus on its exit button, so Enter closes it at once. It is not the dialog's default
    // button, which is drawn like a focused one: the focus stays plain to see when it moves on.
    m_exitButton->setAutoDefault(false);
    m_exitButton->setFocus();
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // Enter opens the link or picture that has the focus rather than closing the box with its default button.
    widgets::enterPressesFocusedButton(this);
    widgets::setTabOrder({m_siteLink, m_firstPartnerBanner, m_secondPartnerBanner, m_exitButton});

    // Loaded: the busy pointer ends before the box is shown.
    QGuiApplication::restoreOverrideCursor();
    m_exitButton->setText(language.LanguageText("Reg8"));
    // Without a title, screen readers name the box as the button that opens it.
    setAccessibleName(language.LanguageText("Bot5"));
}

QRect AboutBox::clientPlace(int left, int top, int width, int height)
{
    return widgets::twipsRect(left, top, width, height).translated(BorderWidth, BorderWidth);
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    painter.fillRect(client, palette().color(QPalette::Base));
    m_background.paint(&painter, client);
    // A raised two-pixel edge and a line of the face colour, as a fixed dialog border is drawn.
    qDrawWinPanel(&painter, rect(), palette(), false);
    painter.setPen(palette().color(QPalette::Button));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

} // namespace zl::shell
