// AboutBox, the About box: who makes the program, its web site and the partner banners.

#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

namespace zl::lang {
class Language;
}
namespace zl::desktop {
class TrayIcon;
}

namespace zl::widgets {
class ClickablePicture;
class LinkLabel;
} // namespace zl::widgets

namespace zl::shell {

// The About box: who makes the program, a link to its web site, two partner banners and the button that
// closes it. A modal dialog without title bar, drawn with a dialog border of its own, that the task bar does not
// show; it is deleted when it closes, so that each opening loads it in the language of that moment.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    // Outer size, border included, in 1/1440 inch.
    static constexpr int OuterWidth = 5985;
    static constexpr int OuterHeight = 3660;

    // Opens the About box over its owner: the program's pointer shows the hourglass while the box loads, and
    // the box comes up modal and centred on the screen, with its text read anew. A copy of the program started
    // while another copy ran ends instead, its tray icon removed first so that no dead icon is left; then null.
    static AboutBox* openModal(const lang::Language& language, desktop::TrayIcon& trayIcon, bool anotherCopyAtStart,
                               QWidget* owner);

    // The dialog border around the client area, in pixels.
    static constexpr int BorderWidth = 3;

private:
    AboutBox(const lang::Language& language, desktop::TrayIcon& trayIcon, QWidget* owner);

    // A place in the client area, given in 1/1440 inch from its top left corner.
    static QRect clientPlace(int left, int top, int width, int height);
    void paintEvent(QPaintEvent* event) override;

    desktop::TrayIcon& m_trayIcon;
    const QIcon m_background;
    widgets::LinkLabel* m_siteLink = nullptr;
    QLabel* m_textLabel = nullptr;
    widgets::ClickablePicture* m_firstPartnerBanner = nullptr;
    widgets::ClickablePicture* m_secondPartnerBanner = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace zl::shell
