#include "desktop/tray_icon.h"

#include "platform/session/tray_host_watch.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zl::desktop {

namespace {

// What the tip of a tray icon holds, in characters.
constexpr qsizetype TipLength = 63;

} // namespace

TrayIcon::TrayIcon(platform::UrlOpener& opener, QObject* parent) : QObject(parent), m_opener(opener)
{
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::TrayInstall(QWidget* window, QMenu* menu)
{
    TrayRemove();
    if (!window)
        return;
    m_window = window;
    m_menu = menu;

    // The hook comes first: it watches the native window, which is made now if it does not exist yet.
    window->winId();
    m_hooked = window->windowHandle();
    if (m_hooked) {
        m_unmapped = !m_hooked->isExposed();
        m_hooked->installEventFilter(this);
    }

    // Watched before the icon is made: Qt chooses the tray's protocol when it makes its first icon.
    m_host = platform::watchTrayHost(QGuiApplication::platformName());
    if (m_host)
        connect(m_host.get(), &platform::TrayHostWatch::presentChanged, this, [this] { emit trayShownChanged(TrayShown()); });

    const QIcon own = window->windowIcon();
    m_icon = new QSystemTrayIcon(own, this);
    m_icon->setObjectName("trayIcon");
    m_shownPicture = own.cacheKey();
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::TrayWindowProc);
    if (menu) {
        m_showEntry = menu->addAction(m_showText);
        m_showEntry->setObjectName("trayShow");
        connect(m_showEntry, &QAction::triggered, this, &TrayIcon::showWindow);
        m_closeEntry = menu->addAction(m_closeText);
        m_closeEntry->setObjectName("trayClose");
        // Closing removes this menu's entries: not while the menu is still handing out the click.
        connect(m_closeEntry, &QAction::triggered, this, &TrayIcon::closeWindow, Qt::QueuedConnection);
        m_icon->setContextMenu(menu);
    }
    m_icon->show();
}

void TrayIcon::SetTrayTip(const QString& text)
{
    if (!m_icon)
        return;
    qsizetype length = std::min(text.size(), TipLength);
    // Never half a character.
    if (length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    m_icon->setToolTip(text.left(length));
}

void TrayIcon::SetTrayIcon(const QIcon& picture)
{
    // Every new picture goes out to the tray host (a D-Bus signal or a repaint), so only a change is sent.
    if (!m_icon || picture.isNull() || picture.cacheKey() == m_shownPicture)
        return;
    m_shownPicture = picture.cacheKey();
    m_icon->setIcon(picture);
}

void TrayIcon::SetTrayMenuTexts(const QString& show, const QString& close)
{
    m_showText = show;
    m_closeText = close;
    if (m_showEntry)
        m_showEntry->setText(show);
    if (m_closeEntry)
        m_closeEntry->setText(close);
}

void TrayIcon::TrayRemove()
{
    delete m_icon;
    m_icon = nullptr;
    m_host.reset();
    delete m_showEntry;
    delete m_closeEntry;
    if (m_hooked)
        m_hooked->removeEventFilter(this);
    m_hooked = nullptr;
    m_window = nullptr;
    m_menu = nullptr;
}

bool TrayIcon::TrayShown() const
{
    return m_icon && m_icon->isVisible() && m_host && m_host->present();
}

void TrayIcon::TrayWindowProc(QSystemTrayIcon::ActivationReason reason)
{
    // A left click brings the window back; the tray shows the menu on a right click, and other clicks do
    // nothing. The second press of a quick double click is reported as a double click rather than a click: it
    // is a left click all the same.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showWindow();
}

void TrayIcon::closeWindow()
{
    // Qt ends the program when the last shown window closes; a window hidden in the tray is not shown.
    if (m_window && m_window->close())
        QCoreApplication::quit();
}

void TrayIcon::showWindow()
{
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    // Hiding the active window clears the application's active window, but the desktop may never have
    // moved its focus away: it then reports no new activation, and the window would come back without
    // keyboard focus.
    if (QGuiApplication::focusWindow() == m_window->windowHandle() && QApplication::activeWindow() != m_window)
        QApplication::setActiveWindow(m_window);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Something outside the program (a task switcher, a tool) may map the window while Qt holds it hidden.
    // Qt paints only windows it shows itself, so it is shown here; otherwise it stays black. Only a window
    // seen unmapped counts: an expose still on its way from before a hide must not undo the hide.
    if (watched != m_hooked || event->type() != QEvent::Expose)
        return false;
    if (!m_hooked->isExposed()) {
        m_unmapped = true;
        return false;
    }
    if (m_unmapped && m_window && !m_window->isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (m_window && !m_window->isVisible())
                m_window->showNormal();
        });
    }
    m_unmapped = false;
    return false;
}

} // namespace zl::desktop
