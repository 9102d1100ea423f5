/*
 * Gives the desktop tests views of the tray from outside the program. X tools read a window's
 * state and embedding and move the X pointer, and TrayHostView acts as a StatusNotifierItem host
 * on its own named session-bus connection. followRegisteredItem must set m_item before the
 * property reads, item calls, menu calls or watchNewIcon, since each of them addresses that name.
 * Every bus call goes through call, which returns an empty message when it times out, so the
 * readers then find no arguments and give empty results.
 */
#include "tray_views.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include "main_window_fixture.h"

namespace zl::test {

namespace {

constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* ItemPath = "/StatusNotifierItem";
constexpr const char* MenuInterface = "com.canonical.dbusmenu";
constexpr const char* HostConnection = "tray host";

// Whether the tray has taken the window in and shows it: its parent is no longer the root window.
bool inTray(const QWidget& icon)
{
    QProcess info;
    // -tree prints the "Parent window id" line and -stats prints the "Map State" line.
    info.start("xwininfo", {"-tree", "-stats", "-id", QString::number(icon.winId())});
    if (!info.waitForFinished(10000) || info.exitCode() != 0)
        return false;
    bool embedded = false;
    bool viewable = false;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        // An icon still parented to the root window has not been embedded; both lines must appear,
        // in either order.
        embedded = embedded || (line.contains("Parent window id:") && !line.contains("(the root window)"));
        viewable = viewable || line.contains("Map State: IsViewable");
    }
    return embedded && viewable;
}

// Reads an array of pictures (a(iiay), ARGB32 in big-endian order); a picture whose data does not match its size
// is left out.
QList<QImage> readPixmaps(const QDBusArgument& pixmaps)
{
    QList<QImage> read;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray argb;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> argb;
        pixmaps.endStructure();
        // Worked example: a 22x22 picture needs 22*22*4 = 1936 bytes. Any other length skips the
        // picture, and because its structure has already been closed, reading moves on to the next
        // one.
        if (width <= 0 || height <= 0 || argb.size() != qsizetype(width) * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* pixel = reinterpret_cast<const quint32*>(argb.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qFromBigEndian(*pixel++));
        }
        read.append(image);
    }
    pixmaps.endArray();
    return read;
}

} // namespace

QString managedState(const QWidget& window)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "WM_STATE"});
    // A window without WM_STATE prints no "window state: " phrase, which also ends in an empty
    // string below.
    if (!xprop.waitForFinished(10000))
        return {};
    const QString shown = QString::fromUtf8(xprop.readAllStandardOutput());
    const qsizetype at = shown.indexOf("window state: ");
    // 14 is the length of "window state: "; only the rest of that line is kept, for example
    // "Iconic".
    return at < 0 ? QString() : shown.mid(at + 14).section('\n', 0, 0).trimmed();
}

void addTrayMenuLanguages()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("labels");
    // Each row pairs a flag widget's object name with the two menu labels in order, Show then
    // Close; the tests compare the whole list.
    QTest::newRow("English") << "englishFlag" << QStringList{"Show", "Close"};
    QTest::newRow("Portuguese (Brazil)") << "brazilianPortugueseFlag" << QStringList{"Mostrar", "Fechar"};
    QTest::newRow("Swedish") << "swedishFlag" << QStringList{"Visa", QString::fromUtf8("Stäng")};
    QTest::newRow("French") << "frenchFlag" << QStringList{"Afficher", "Fermer"};
    QTest::newRow("Spanish") << "spanishFlag" << QStringList{"Mostrar", "Cerrar"};
    QTest::newRow("Portuguese (Portugal)") << "europeanPortugueseFlag" << QStringList{"Mostrar", "Fechar"};
}

QWidget* embeddedIcon()
{
    // Qt's XEmbed icon is a top-level QSystemTrayIconSys widget; it counts only when Qt shows it
    // and X has taken it into the tray.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->isVisible() &&
            inTray(*widget))
            return widget;
    }
    return nullptr;
}

bool clickIcon(int button)
{
    QWidget* icon = embeddedIcon();
    // Moves the pointer to a fixed spot first, then onto the icon's window at 11,11 relative to
    // it, and clicks the given X button (1 left, 3 right).
    return icon && xdotool({"mousemove", "0", "450"}) &&
           xdotool(
               {"mousemove", "--window", QString::number(icon->winId()), "11", "11", "click", QString::number(button)});
}

// A separately named connection, so the host's calls and signal matches do not share the program's
// default session connection; the destructor closes it by the same name.
TrayHostView::TrayHostView() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, HostConnection)) {}

TrayHostView::~TrayHostView()
{
    QDBusConnection::disconnectFromBus(HostConnection);
}

QString TrayHostView::registeredItem()
{
    // The mock records every call made to it; asking for RegisterStatusNotifierItem gives those
    // calls' arguments, the first of which names the item.
    const QDBusMessage reply =
        call(QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                            "org.freedesktop.DBus.Mock", "GetMethodCalls")
             << QString("RegisterStatusNotifierItem"));
    QStringList items;
    const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        calls.beginStructure();
        // Each record is (timestamp, arguments).
        calls >> time >> arguments;
        calls.endStructure();
        items.append(arguments.value(0).toString());
    }
    calls.endArray();
    // Only a single registration names an item; none, or several left from before a ClearCalls,
    // give an empty name.
    return items.size() == 1 ? items.front() : QString();
}

bool TrayHostView::followRegisteredItem()
{
    // Polls for up to five seconds and stores each attempt in m_item, so the result is the name or
    // an empty string.
    return QTest::qWaitFor([&] { return !(m_item = registeredItem()).isEmpty(); }, 5000);
}

bool TrayHostView::watchNewIcon()
{
    // Each NewIcon from this item, received on the host's connection, runs countNewIcon.
    return m_bus.connect(m_item, ItemPath, ItemInterface, "NewIcon", this, SLOT(countNewIcon()));
}

QVariant TrayHostView::property(const char* name)
{
    const QDBusMessage reply =
        call(QDBusMessage::createMethodCall(m_item, ItemPath, "org.freedesktop.DBus.Properties", "Get")
             << QString(ItemInterface) << QString(name));
    // Properties.Get answers with one variant; an empty reply gives an invalid QVariant.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QImage TrayHostView::iconPixmap()
{
    QImage largest;
    const QDBusArgument pixmaps = property("IconPixmap").value<QDBusArgument>();
    for (const QImage& pixmap : readPixmaps(pixmaps)) {
        // Keeps the widest pixmap; because the test is strictly greater, the first of equal widths
        // wins, and no pixmaps gives a null image.
        if (pixmap.width() > largest.width())
            largest = pixmap;
    }
    return largest;
}

QString TrayHostView::toolTipTitle()
{
    const QDBusArgument tip = property("ToolTip").value<QDBusArgument>();
    QString iconName;
    QString title;
    // ToolTip is (s a(iiay) s s): icon name, pixmaps, title, text. The pixmaps are read only to
    // step past them, and the text is not read.
    tip.beginStructure();
    tip >> iconName;
    readPixmaps(tip);
    tip >> title;
    tip.endStructure();
    return title;
}

void TrayHostView::callItem(const char* method, int x, int y)
{
    // Item methods such as Activate take the x and y of the click.
    call(QDBusMessage::createMethodCall(m_item, ItemPath, ItemInterface, method) << x << y);
}

QList<MenuEntry> TrayHostView::menuEntries()
{
    // The Menu property holds the object path of a dbusmenu; an empty path means no entries.
    const QString menu = property("Menu").value<QDBusObjectPath>().path();
    if (menu.isEmpty())
        return {};
    const QDBusMessage reply = call(QDBusMessage::createMethodCall(m_item, menu, MenuInterface, "GetLayout")
                                    << 0 << 1 << QStringList{"label", "visible"});
    QList<MenuEntry> entries;
    // The reply is (revision, layout), so the layout is argument 1.
    const QDBusArgument layout = reply.arguments().value(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProperties;
    layout.beginStructure();
    layout >> rootId >> rootProperties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument entry = child.variant().value<QDBusArgument>();
        MenuEntry read;
        QVariantMap properties;
        entry.beginStructure();
        entry >> read.id >> properties;
        entry.beginArray();
        // Children's own lists are read through even though depth 1 should leave them empty, so
        // the argument stays in step.
        while (!entry.atEnd()) {
            QDBusVariant grandChild;
            entry >> grandChild;
        }
        entry.endArray();
        entry.endStructure();
        read.label = properties.value("label").toString();
        // An entry without a visible property counts as visible.
        if (properties.value("visible", true).toBool())
            entries.append(read);
    }
    layout.endArray();
    layout.endStructure();
    return entries;
}

bool TrayHostView::clickMenuEntry(int id)
{
    const QString menu = property("Menu").value<QDBusObjectPath>().path();
    // dbusmenu Event(id, eventId, data, timestamp), sent with "clicked" and zero data and
    // timestamp.
    const QDBusMessage reply = call(QDBusMessage::createMethodCall(m_item, menu, MenuInterface, "Event")
                                    << id << QString("clicked") << QVariant::fromValue(QDBusVariant(0))
                                    << uint(0));
    // True only for a real reply, not for an error or a wait that ran out.
    return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage TrayHostView::call(const QDBusMessage& message)
{
    // The call is asynchronous and waited on with qWaitFor, so the event loop keeps running and
    // the in-process program can answer the item call.
    QDBusPendingCall pending = m_bus.asyncCall(message, 5000);
    // The wait allows one second beyond the call's own five-second timeout, so the call usually
    // ends with its own error reply first.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
        return {};
    return pending.reply();
}

} // namespace zl::test
