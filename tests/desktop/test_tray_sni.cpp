#include "main_window_fixture.h"
#include "widgets/image_list.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSystemTrayIcon>
#include <QTest>
#include <QtEndian>

using namespace zl;

namespace {

constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* ItemPath = "/StatusNotifierItem";

// The item as a tray host sees it, over a bus connection of its own.
class TrayHostView : public QObject {
    Q_OBJECT
public:
    TrayHostView() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tray host")) {}
    ~TrayHostView() override { QDBusConnection::disconnectFromBus("tray host"); }

    // The bus name of the one item that registered with the watcher.
    QString registeredItem()
    {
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
            calls >> time >> arguments;
            calls.endStructure();
            items.append(arguments.value(0).toString());
        }
        calls.endArray();
        return items.size() == 1 ? items.front() : QString();
    }

    bool watchNewIcon(const QString& item)
    {
        m_item = item;
        return m_bus.connect(item, ItemPath, ItemInterface, "NewIcon", this, SLOT(countNewIcon()));
    }

    QVariant property(const char* name)
    {
        const QDBusMessage reply =
            call(QDBusMessage::createMethodCall(m_item, ItemPath, "org.freedesktop.DBus.Properties", "Get")
                 << QString(ItemInterface) << QString(name));
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // The largest picture the item offers, as an image.
    QImage iconPixmap()
    {
        QImage largest;
        const QDBusArgument pixmaps = property("IconPixmap").value<QDBusArgument>();
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray argb;
            pixmaps.beginStructure();
            pixmaps >> width >> height >> argb;
            pixmaps.endStructure();
            if (width <= largest.width() || argb.size() != qsizetype(width) * height * 4)
                continue;
            largest = QImage(width, height, QImage::Format_ARGB32);
            const auto* pixel = reinterpret_cast<const quint32*>(argb.constData());
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    largest.setPixel(x, y, qFromBigEndian(*pixel++));
            }
        }
        pixmaps.endArray();
        return largest;
    }

    QString toolTipTitle()
    {
        const QDBusArgument tip = property("ToolTip").value<QDBusArgument>();
        QString iconName;
        QString title;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray argb;
            tip.beginStructure();
            tip >> width >> height >> argb;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title;
        tip.endStructure();
        return title;
    }

    void callItem(const char* method, int x = 10, int y = 10)
    {
        call(QDBusMessage::createMethodCall(m_item, ItemPath, ItemInterface, method) << x << y);
    }

    int newIcons = 0;

private slots:
    void countNewIcon() { ++newIcons; }

private:
    // The item answers on this process's own thread, so the call must not block it.
    QDBusMessage call(const QDBusMessage& message)
    {
        QDBusPendingCall pending = m_bus.asyncCall(message, 5000);
        QTest::qWaitFor([&] { return pending.isFinished(); }, 6000);
        return pending.reply();
    }

    QDBusConnection m_bus;
    QString m_item;
};

QImage rendered(const QIcon& picture, const QSize& size)
{
    return picture.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The tray over the StatusNotifierItem D-Bus protocol, with a watcher on a private session bus standing in for
// the desktop's tray.
class TestTraySni : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsHiddenWithItsTip();
    void pictureFollowsActivityAndOnlyChangesGoOut();
    void longTipIsCut();
    void activateBringsTheWindowBack_data();
    void activateBringsTheWindowBack();
    void otherClicksDoNothing();

private:
    // Starts the program hidden and follows its item as the tray host would.
    bool start(const QString& how = "/HIDE");

    std::unique_ptr<test::MainWindowFixture> m_program;
    std::unique_ptr<TrayHostView> m_host;
};

void TestTraySni::init()
{
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    m_host = std::make_unique<TrayHostView>();
}

bool TestTraySni::start(const QString& how)
{
    m_program = test::startHidden(how);
    QString item;
    return m_program && QTest::qWaitFor([&] { return !(item = m_host->registeredItem()).isEmpty(); }, 5000) &&
           m_host->watchNewIcon(item);
}

void TestTraySni::cleanup()
{
    m_program.reset();
    m_host.reset();
    // Each case registers a new item with the watcher.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Mock", "ClearCalls"));
}

void TestTraySni::startsHiddenWithItsTip()
{
    QVERIFY(start());
    QVERIFY(!m_program->window.isVisible());
    QCOMPARE(m_host->toolTipTitle(), "Zephlane");
    const QImage shown = m_host->iconPixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, rendered(m_program->window.windowIcon(), shown.size()));
}

void TestTraySni::pictureFollowsActivityAndOnlyChangesGoOut()
{
    QVERIFY(start());
    int expected = m_host->newIcons;
    for (int picture = 1; picture <= 4; ++picture) {
        const QIcon activity = widgets::programPicture(QString("tray/%1.svg").arg(picture));
        for (int tick = 0; tick < 3; ++tick)
            emit m_program->window.trayIconPicture(activity);
        ++expected;
        const QImage shown = m_host->iconPixmap();
        QCOMPARE(shown, rendered(activity, shown.size()));
        QTest::qWait(100);
        QCOMPARE(m_host->newIcons, expected);
    }
    emit m_program->window.trayIconPicture(QIcon());
    m_host->iconPixmap();
    QTest::qWait(100);
    QCOMPARE(m_host->newIcons, expected);
}

void TestTraySni::longTipIsCut()
{
    QVERIFY(start());
    const QString seventy = QString("Zephlane ").repeated(8).left(70);
    m_program->apiStuff.SetTrayTip(seventy);
    QCOMPARE(m_host->toolTipTitle(), seventy.left(63));
}

void TestTraySni::activateBringsTheWindowBack_data()
{
    test::addWaysOfHiding();
}

void TestTraySni::activateBringsTheWindowBack()
{
    QFETCH(QString, how);
    QVERIFY(start(how));
    shell::Form2& window = m_program->window;
    QTRY_VERIFY(!window.isVisible());

    m_host->callItem("Activate");
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTraySni::otherClicksDoNothing()
{
    QVERIFY(start());
    m_host->callItem("ContextMenu");
    m_host->callItem("SecondaryActivate");
    QTest::qWait(200);
    QVERIFY(!m_program->window.isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(TestTraySni)
#include "test_tray_sni.moc"
