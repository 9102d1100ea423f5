/*
 * Checks that OnDemandBrowserWindows maps its browser module only once a browser answers on the
 * debugging port, and logs each state once. Also checks that a module that cannot be loaded is
 * reported once, while the object stays started without windows. LogRecorder gathers Qt log
 * messages so tests can count phrases, and moduleMapped tells from the process map whether the
 * module file is loaded.
 */
#include "platform/browser/browser_debug_port.h"
#include "platform/browser/on_demand_browser_windows.h"
#include "support/core_application.h"
#include "support/devtools_driver.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

namespace {

// What the watcher logs, gathered while the object lives.
class LogRecorder {
public:
    // Keeps the handler installed before, so the destructor can put it back; record receives every
    // Qt message while this object lives.
    LogRecorder() { m_previous = qInstallMessageHandler(&LogRecorder::record); }
    ~LogRecorder()
    {
        qInstallMessageHandler(m_previous);
        // Cleared so that the recorder made for the next module in the loop below starts counting
        // from nothing.
        lines().clear();
    }

    // A function-local static, because the handler is a plain function with no object; record and
    // every LogRecorder share this one list.
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }
    // Counts lines that contain the words anywhere, not only lines equal to them.
    qsizetype count(const QString& words) const
    {
        return std::count_if(lines().begin(), lines().end(), [&](const QString& line) { return line.contains(words); });
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }

    QtMessageHandler m_previous = nullptr;
};

// Linux lists every file mapped into the process in /proc/self/maps; if it can't be opened, the
// module counts as not mapped.
bool moduleMapped()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray(ZEPHLANE_BROWSER_MODULE_FILE));
}

} // namespace

// Nothing that holds the network libraries is loaded while no browser answers; once one does, the module
// watches it, and a browser that goes again is not told twice.
TEST(OnDemandBrowserWindows, LoadsTheBrowserConnectionOnlyOnceABrowserAnswers)
{
    if (!test::HeadlessChromium::isInstalled())
        GTEST_SKIP() << "no Chromium";
    test::ensureCoreApplication();
    const LogRecorder log;
    const quint16 port = test::unusedLoopbackPort();
    platform::OnDemandBrowserWindows windows(port, ZEPHLANE_BROWSER_MODULE_FILE);
    windows.start();
    // Waiting for the first refusal to be logged gives the next check meaning: the watcher has
    // tried the port and still holds no module.
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return log.count("nothing answers on the port") > 0; }));
    EXPECT_FALSE(moduleMapped());
    EXPECT_FALSE(windows.isConnected());
    EXPECT_TRUE(windows.windows().isEmpty());

    int committed = 0;
    QObject::connect(&windows, &platform::BrowserWindows::addressCommitted, [&] { ++committed; });
    {
        test::HeadlessChromium chromium({}, port);
        ASSERT_EQ(chromium.port(), port);
        // Allows a whole retry interval, since the watcher may have just been refused when the
        // browser came up.
        ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return windows.isConnected(); },
                                                  platform::BrowserRetryIntervalMs + 30000));
        EXPECT_TRUE(moduleMapped());
        test::DevToolsDriver driver(port);
        ASSERT_TRUE(driver.openTab("data:text/html,<p>page</p>"));
        EXPECT_TRUE(test::DevToolsDriver::waitFor([&] { return committed > 0 && !windows.windows().isEmpty(); }));
    }
    EXPECT_TRUE(test::DevToolsDriver::waitFor([&] { return !windows.isConnected(); }, 30000));
    // The condition never holds, so this only waits two retry intervals, long enough for further
    // attempts to log again if they were going to.
    test::DevToolsDriver::waitFor([] { return false; }, platform::BrowserRetryIntervalMs * 2);
    EXPECT_EQ(log.count("nothing answers on the port"), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.count("connected to the browser"), 1);

    windows.stop();
    EXPECT_TRUE(windows.windows().isEmpty());
}

// A module that is missing or is no module leaves the blocker without windows, says so once, and the
// program goes on.
TEST(OnDemandBrowserWindows, AModuleThatCannotBeLoadedIsToldOnce)
{
    test::ensureCoreApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile notAModule(folder.filePath("not-a-module.so"));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly) && notAModule.write("text") == 4);
    notAModule.close();
    // Something answers on the port, because the module is loaded only once something does.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));

    for (const QString& module : {folder.filePath("missing.so"), notAModule.fileName()}) {
        const LogRecorder log;
        platform::OnDemandBrowserWindows windows(listener.serverPort(), module);
        windows.start();
        ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return log.count("could not be loaded") > 0; }))
            << module.toStdString();
        windows.stop();
        // Stopping and starting again must not try the module anew; the count below stays at one.
        windows.start();
        std::optional<std::optional<platform::BrowserWindowLook>> look;
        QObject context;
        // The outer optional tells whether the callback ran at all, and the inner one what it
        // gave; without a module it gives no look.
        windows.examine("any", &context, [&](const std::optional<platform::BrowserWindowLook>& got) { look = got; });
        test::DevToolsDriver::waitFor([&] { return look.has_value(); });
        ASSERT_TRUE(look.has_value());
        EXPECT_FALSE(look->has_value());
        EXPECT_EQ(log.count("could not be loaded"), 1);
        EXPECT_TRUE(windows.isStarted());
        EXPECT_FALSE(windows.isConnected());
        EXPECT_TRUE(windows.windows().isEmpty());
        EXPECT_FALSE(windows.window("any"));
    }
}
