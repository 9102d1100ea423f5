#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace zl::platform {

// Whether a tray host is there to show the program's icon, told as it changes: the watch follows the host's
// owner on the desktop rather than asking again and again.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool present() const { return m_present; }

signals:
    void presentChanged(bool present);

protected:
    void setPresent(bool present);

private:
    bool m_present = false;
};

// The host Qt puts its tray icon on, watched from now on: the StatusNotifierItem host on the session bus when
// the watcher reports one now (Qt makes the same choice once, at its first icon), otherwise on X11 the XEmbed
// tray of the display's screen. Null on a platform with neither (an offscreen one).
std::unique_ptr<TrayHostWatch> watchTrayHost(const QString& platformName);

} // namespace zl::platform
