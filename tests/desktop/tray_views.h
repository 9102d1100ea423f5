#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace zl::test {

// The state the window manager gives the window: "Normal", "Iconic", or empty while it is withdrawn.
QString managedState(const QWidget& window);

// The small window Qt embeds into an XEmbed tray for the icon, once the tray holds it and shows it.
QWidget* embeddedIcon();

// Moves the X server's pointer onto the embedded icon from elsewhere, as a hand would, and clicks the button.
bool clickIcon(int button);

// Rows of a data-driven test: the flag clicked ("flag", the picture's name) and the two entries of the tray
// menu then ("labels").
void addTrayMenuLanguages();

// One entry of the icon's menu as a tray host reads it over D-Bus.
struct MenuEntry {
    int id = 0;
    QString label;
};

// The StatusNotifierItem as a tray host sees it, over a bus connection of its own, with the watcher that
// tests/support/status_notifier_watcher.py makes.
class TrayHostView : public QObject {
    Q_OBJECT
public:
    TrayHostView();
    ~TrayHostView() override;

    // The bus name of the one item that registered with the watcher; empty unless exactly one did.
    QString registeredItem();
    // The item followed.
    const QString& item() const { return m_item; }
    // Follows that item: true once one has registered within five seconds.
    bool followRegisteredItem();
    bool watchNewIcon();

    QVariant property(const char* name);
    // The largest picture the item offers, as an image.
    QImage iconPixmap();
    QString toolTipTitle();
    // Calls a method of the item that takes a place on the screen (Activate, ContextMenu ...).
    void callItem(const char* method, int x = 10, int y = 10);

    // The entries at the top of the item's menu (com.canonical.dbusmenu), in their order.
    QList<MenuEntry> menuEntries();
    // Clicks the entry as a tray host does when the user picks it.
    bool clickMenuEntry(int id);

    int newIcons = 0;

private slots:
    void countNewIcon() { ++newIcons; }

private:
    // The item answers on this process's own thread, so the call must not block it.
    QDBusMessage call(const QDBusMessage& message);

    QDBusConnection m_bus;
    QString m_item;
};

} // namespace zl::test
