// APIStuff: the tray icon, the hook on the main window, and opening documents and addresses.

#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QIcon;
class QMenu;
class QWidget;
class QWindow;

namespace zl::platform {
class UrlOpener;
}

namespace zl::desktop {

// The program's one tray icon, the hook on the main window that brings it back from the tray, and opening
// documents and web addresses with the desktop's default handler.
class APIStuff final : public QObject {
    Q_OBJECT
public:
    explicit APIStuff(platform::UrlOpener& opener, QObject* parent = nullptr);

    // Hooks the window and puts the icon, showing the window's own icon, into the tray. The menu is kept,
    // never shown: a right click on the icon does nothing.
    void TrayInstall(QWidget* window, QMenu* menu);
    // The icon's tip, cut to 63 characters.
    void SetTrayTip(const QString& text);
    // Removes the icon, then the hook.
    void TrayRemove();
    // Whether a tray on this desktop shows the icon, so that a hidden window can be brought back.
    bool TrayShown() const;

    // Opens a document (a path) or a web address with the desktop's default handler.
    void ShellOpen(QWidget* window, const QString& target);

public slots:
    // Shows the picture in the tray; a null picture or the picture already shown changes nothing.
    void SetTrayIcon(const QIcon& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TrayWindowProc(QSystemTrayIcon::ActivationReason reason);

    platform::UrlOpener& m_opener;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_hooked;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    qint64 m_shownPicture = 0;
    bool m_unmapped = true;
};

} // namespace zl::desktop
