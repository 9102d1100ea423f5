// TrayIcon: the tray icon, the hook on the main window, and opening documents and addresses.

#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QIcon;
class QMenu;
class QWidget;
class QWindow;

namespace zl::platform {
class TrayHostWatch;
class UrlOpener;
} // namespace zl::platform

namespace zl::desktop {

// The program's one tray icon, the hook on the main window that brings it back from the tray, and opening
// documents and web addresses with the desktop's default handler.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(platform::UrlOpener& opener, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Hooks the window, puts the icon, showing the window's own icon, into the tray and starts following the
    // tray's host. The menu becomes the icon's right-click menu, with two entries: one shows the window as a
    // left click does, the other closes it as its close button does.
    void TrayInstall(QWidget* window, QMenu* menu);
    // The icon's tip, cut to 63 characters.
    void SetTrayTip(const QString& text);
    // The texts of the menu's two entries.
    void SetTrayMenuTexts(const QString& show, const QString& close);
    // Removes the icon, then the hook.
    void TrayRemove();
    // Whether a tray on this desktop shows the icon, so that a hidden window can be brought back.
    bool TrayShown() const;

    // Opens a document (a path) or a web address with the desktop's default handler.
    void ShellOpen(QWidget* window, const QString& target);

signals:
    // A tray host came or went: whether the icon is shown now.
    void trayShownChanged(bool shown);

public slots:
    // Shows the picture in the tray; a null picture or the picture already shown changes nothing.
    void SetTrayIcon(const QIcon& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TrayWindowProc(QSystemTrayIcon::ActivationReason reason);
    // What a left click on the icon does.
    void showWindow();
    // What the window's close button does, which ends the program.
    void closeWindow();

    platform::UrlOpener& m_opener;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_hooked;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    std::unique_ptr<platform::TrayHostWatch> m_host;
    QPointer<QAction> m_showEntry;
    QPointer<QAction> m_closeEntry;
    QString m_showText;
    QString m_closeText;
    qint64 m_shownPicture = 0;
    bool m_unmapped = true;
};

} // namespace zl::desktop
