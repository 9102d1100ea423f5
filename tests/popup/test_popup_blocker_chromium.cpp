#include "platform/browser/devtools_browser_windows.h"
#include "popup/popup_blocker.h"
#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/devtools_driver.h"
#include "support/headless_chromium.h"
#include "support/page_server.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace zl;

namespace {

constexpr const char* Html = "text/html; charset=utf-8";
// How long a window that is left open is watched after its address committed.
constexpr int SettleMs = 400;

struct Judgement {
    QString id;
    QString address;
    bool closed;
};

// One browser, one page server and one opener tab for the whole run; each test gets a blocker of its own.
class Browser : public testing::Environment {
public:
    void SetUp() override
    {
        test::ensureCoreApplication();
        if (!test::HeadlessChromium::isInstalled())
            return;
        server = new test::PageServer;
        const QByteArray port = QByteArray::number(server->port());
        server->addPage("/opener.html", Html, "<html><body>opener</body></html>");
        server->addPage("/page.html", Html, "<html><body>a page</body></html>");
        server->addPage("/note.txt", "text/plain", "a note");
        server->addPage("/data.json", "application/json", "{\"a\": 1}");
        server->addPage("/admanager/moves.html", Html,
                        "<html><body><script>setTimeout(() => location.href = 'http://popup.test:" + port +
                            "/page.html', 100)</script></body></html>");
        server->addPage("/admanager/page.html", Html, "<html><body>banner</body></html>");
        // A pop-up that opens another and closes itself before that one has loaded. Its address is exempt,
        // so that it lives long enough to open the other.
        server->addPage("/admanager/opens_another.html", Html,
                        "<html><body><script>window.open('/page.html', '', 'width=300,height=200'); "
                        "window.close()</script></body></html>");
        const QString rules = QStringLiteral("--host-resolver-rules=MAP popup.test 127.0.0.1, "
                                             "MAP www.zephlane.example 127.0.0.1:%1, "
                                             "MAP ads.zephlane.example 127.0.0.1:%1")
                                  .arg(server->port());
        // The browser's own blocker is off, as many users have it for some sites: else a pop-up could open
        // another only on a click.
        chromium = new test::HeadlessChromium({rules, "--disable-popup-blocking"});
        if (chromium->port() == 0)
            return;
        driver = new test::DevToolsDriver(chromium->port());
        if (driver->openTab(server->address("/opener.html")))
            driver->warmUp(server->address("/page.html"));
    }

    void TearDown() override
    {
        delete driver;
        delete chromium;
        delete server;
        driver = nullptr;
        chromium = nullptr;
        server = nullptr;
    }

    static inline test::PageServer* server = nullptr;
    static inline test::HeadlessChromium* chromium = nullptr;
    static inline test::DevToolsDriver* driver = nullptr;
};

[[maybe_unused]] testing::Environment* const browser = testing::AddGlobalTestEnvironment(new Browser);

class PopupBlockerInChromium : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HeadlessChromium::isInstalled())
            GTEST_SKIP() << "no Chromium";
        ASSERT_NE(chromium->port(), 0) << "Chromium did not start";
        ASSERT_TRUE(driver->isOpen() && !driver->tabId().isEmpty()) << "no opener tab";
        windows = std::make_unique<platform::DevToolsBrowserWindows>(chromium->port());
        blocker = std::make_unique<popup::PopupBlocker>(*windows);
        QObject::connect(blocker.get(), &popup::PopupBlocker::windowJudged,
                         [this](const QString& id, const QString& address, bool closed) {
                             judgements.push_back({id, address, closed});
                         });
        openedBefore = driver->openedCount();
    }

    void TearDown() override
    {
        blocker.reset();
        windows.reset();
        if (!driver)
            return;
        for (qsizetype i = openedBefore; i < driver->openedCount(); ++i) {
            const QString id = driver->waitForOpened(i);
            if (driver->seen(id).destroyedMs < 0)
                driver->closeWindow(id);
        }
    }

    // Opens a window from the opener tab as a click would, and gives its target.
    QString openFromTab(const QString& script)
    {
        const qsizetype before = driver->openedCount();
        EXPECT_TRUE(driver->runWithGesture(script));
        return driver->waitForOpened(before);
    }

    std::optional<Judgement> judgementOf(const QString& id, const QString& address)
    {
        for (const Judgement& judgement : judgements) {
            if (judgement.id == id && judgement.address == address)
                return judgement;
        }
        return std::nullopt;
    }

    // Waits until the window has committed its address and stayed open a while.
    bool staysOpen(const QString& id)
    {
        if (!test::DevToolsDriver::waitFor([&] { return driver->seen(id).committedMs >= 0; }))
            return false;
        test::DevToolsDriver::waitFor([] { return false; }, SettleMs);
        return driver->exists(id);
    }

    bool closes(const QString& id)
    {
        return test::DevToolsDriver::waitFor([&] { return driver->seen(id).destroyedMs >= 0; });
    }

    QString address(const char* pattern) const
    {
        return QString::fromLatin1(pattern).replace("%1", QString::number(server->port()));
    }

    test::PageServer* const& server = Browser::server;
    test::HeadlessChromium* const& chromium = Browser::chromium;
    test::DevToolsDriver* const& driver = Browser::driver;

    std::unique_ptr<platform::DevToolsBrowserWindows> windows;
    std::unique_ptr<popup::PopupBlocker> blocker;
    std::vector<Judgement> judgements;
    qsizetype openedBefore = 0;
};

struct WindowCase {
    const char* name;
    const char* script;      // %1: the page server's port
    const char* lastAddress; // the address the verdict is given on
    bool closed;
};

const WindowCase WindowCases[] = {
    {"popup", "window.open('/page.html', '', 'width=400,height=300')", "http://127.0.0.1:%1/page.html", true},
    {"popup_that_navigates", "window.open('http://ads.zephlane.example/admanager/moves.html', '', 'popup')",
     "http://popup.test:%1/page.html", true},
    {"popup_onto_another_host", "window.open('http://popup.test:%1/page.html', '', 'width=400,height=300')",
     "http://popup.test:%1/page.html", true},
    {"new_tab", "window.open('/page.html')", "http://127.0.0.1:%1/page.html", false},
    {"sized_window_with_toolbar",
     "window.open('/page.html', '', 'toolbar,location,menubar,scrollbars,status,width=400,height=300')",
     "http://127.0.0.1:%1/page.html", false},
    {"noopener_popup", "window.open('/page.html', '', 'noopener,width=400,height=300')",
     "http://127.0.0.1:%1/page.html", false},
    {"own_site_popup", "window.open('http://www.zephlane.example/page.html', '', 'width=400,height=300')",
     "http://www.zephlane.example/page.html", false},
    {"advertising_folder_popup",
     "window.open('http://ads.zephlane.example/admanager/page.html', '', 'width=400,height=300')",
     "http://ads.zephlane.example/admanager/page.html", false},
    {"text_popup", "window.open('/note.txt', '', 'width=400,height=300')", "http://127.0.0.1:%1/note.txt", false},
    {"written_blank_popup",
     "w = window.open('', '', 'width=400,height=300'); w.document.write('<p>an advertisement</p>'); "
     "w.document.close()",
     "about:blank", true},
    {"empty_popup", "window.open('', '', 'width=400,height=300')", "about:blank", true},
    {"refused_data_popup", "window.open('data:text/html,<p>an advertisement</p>', '', 'width=400,height=300')",
     "about:blank", true},
    {"written_blank_tab", "w = window.open(''); w.document.write('<p>a tab</p>'); w.document.close()", "about:blank",
     false},
    {"blank_popup_sent_to_own_site",
     "w = window.open('', '', 'width=400,height=300'); w.location = 'http://www.zephlane.example/page.html'",
     "http://www.zephlane.example/page.html", false},
    {"json_popup", "window.open('/data.json', '', 'width=400,height=300')", "http://127.0.0.1:%1/data.json", false},
};

void PrintTo(const WindowCase& window, std::ostream* out)
{
    *out << window.name;
}

class EachWindow : public PopupBlockerInChromium, public testing::WithParamInterface<WindowCase> {};

} // namespace

TEST_P(EachWindow, IsJudgedOnItsCommittedAddress)
{
    const WindowCase& window = GetParam();
    blocker->setOn(true);
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return windows->isConnected(); }));

    const QString id = openFromTab(address(window.script));
    ASSERT_FALSE(id.isEmpty()) << "no window opened";
    const QString last = address(window.lastAddress);
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return judgementOf(id, last).has_value(); }))
        << "no verdict on " << last.toStdString() << "; the window is at " << driver->seen(id).address.toStdString();
    EXPECT_EQ(judgementOf(id, last)->closed, window.closed);
    if (window.closed)
        EXPECT_TRUE(closes(id));
    else
        EXPECT_TRUE(staysOpen(id));
}

INSTANTIATE_TEST_SUITE_P(Chromium, EachWindow, testing::ValuesIn(WindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pop-ups that are easy to miss go every time: one written by its opener onto its blank page, and one
// opened by a pop-up that closed itself at once (its page still has an opener, a closed window).
TEST_F(PopupBlockerInChromium, WrittenAndOrphanedPopupsCloseEveryTime)
{
    constexpr int Rounds = 5;
    blocker->setOn(true);
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return windows->isConnected(); }));
    for (int round = 0; round < Rounds; ++round) {
        const QString written = openFromTab("w = window.open('', '', 'width=400,height=300'); "
                                            "w.document.write('<p>an advertisement</p>'); w.document.close()");
        ASSERT_FALSE(written.isEmpty());
        EXPECT_TRUE(closes(written)) << "written pop-up, round " << round;

        const QString parent =
            openFromTab("window.open('http://ads.zephlane.example/admanager/opens_another.html', '', "
                        "'width=400,height=300')");
        ASSERT_FALSE(parent.isEmpty());
        const QString child = driver->waitForOpenedBy(parent);
        ASSERT_FALSE(child.isEmpty()) << "round " << round;
        EXPECT_TRUE(closes(child)) << "pop-up of a pop-up, round " << round;
    }
}

// Off, nothing is watched and nothing closed; switched on, the pop-up already open goes.
TEST_F(PopupBlockerInChromium, OffClosesNothingAndHoldsNoConnection)
{
    const QString id = openFromTab("window.open('/page.html', '', 'width=400,height=300')");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(staysOpen(id));
    EXPECT_FALSE(windows->isStarted());
    EXPECT_FALSE(windows->isConnected());
    EXPECT_TRUE(judgements.empty());

    blocker->setOn(true);
    EXPECT_TRUE(closes(id));

    blocker->setOn(false);
    EXPECT_FALSE(windows->isConnected());
    const QString later = openFromTab("window.open('/page.html', '', 'width=400,height=300')");
    EXPECT_TRUE(staysOpen(later));
}

// While the main window takes no input nothing is closed; once it does, the pop-up goes.
TEST_F(PopupBlockerInChromium, DisabledMainWindowClosesNothing)
{
    blocker->setOn(true);
    blocker->setMainWindowEnabled(false);
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return windows->isConnected(); }));

    const QString id = openFromTab("window.open('/page.html', '', 'width=400,height=300')");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(staysOpen(id));
    EXPECT_TRUE(judgements.empty());

    blocker->setMainWindowEnabled(true);
    EXPECT_TRUE(closes(id));
}

// The program itself, started as a user starts it, follows the stored switch.
TEST_F(PopupBlockerInChromium, ProgramClosesPopupsWhenTheStoredSwitchIsOn)
{
    for (const int stored : {1, 0}) {
        const test::BlockerProgram program(ZEPHLANE_PROGRAM, stored, chromium->port());
        ASSERT_TRUE(program.isRunning());
        // Switched on, the program is ready once it is connected to the browser. Switched off, it holds no
        // connection and shows nothing when it has read its switch: it is given time to start.
        if (stored == 1) {
            ASSERT_TRUE(program.waitForLastingConnection(chromium->port(), 60000))
                << "the program did not connect to the browser";
        } else {
            test::DevToolsDriver::waitFor([] { return false; }, 1500);
        }

        const QString id = openFromTab("window.open('/page.html', '', 'width=400,height=300')");
        ASSERT_FALSE(id.isEmpty());
        if (stored == 1) {
            EXPECT_TRUE(closes(id)) << "stored 1";
        } else {
            EXPECT_TRUE(staysOpen(id)) << "stored 0";
            EXPECT_FALSE(program.isConnectedTo(chromium->port())) << "stored 0";
        }
    }
}
