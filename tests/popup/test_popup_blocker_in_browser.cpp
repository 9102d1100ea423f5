// The blocker in a real browser with its extension and native host, built for one browser at a time
// (BROWSER_KIND). The test plays the program's end of the channel; the browser's pages are driven by an
// opener page that runs what the test hands it and tells which of the windows it opened have closed.
#include "platform/browser/host_browser_windows.h"
#include "platform/browser/popup_channel.h"
#include "popup/popup_blocker.h"
#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/event_wait.h"
#include "support/extension_browser.h"
#include "support/page_server.h"
#include "support/scripted_opener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace zl;
using test::pause;
using test::waitFor;
using Kind = test::ExtensionBrowser::Kind;

namespace {

constexpr Kind ThisBrowser = Kind::BROWSER_KIND;
constexpr const char* Html = "text/html; charset=utf-8";
// How long a window that is left open is watched after its verdict.
constexpr int SettleMs = 700;
constexpr int BrowserStarts = 2;

struct Judgement {
    QString id;
    QString address;
    bool closed;
};

// One browser, one page server and one opener tab for the whole run; each test gets a blocker of its own,
// which the browser's host finds as the program started again would be found.
class Browser : public testing::Environment {
public:
    void SetUp() override
    {
        test::ensureCoreApplication();
        if (!test::ExtensionBrowser::isInstalled(ThisBrowser))
            return;
        server = new test::PageServer;
        opener = new test::ScriptedOpener(*server);
        server->addPage("/page.html", Html, "<html><body>a page</body></html>");
        server->addPage("/note.txt", "text/plain", "a note");
        server->addPage("/data.json", "application/json", "{\"a\": 1}");
        server->addPage("/picture.svg", "image/svg+xml",
                        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
        server->addPage("/admanager/moves.html", Html,
                        "<html><body><script>setTimeout(() => location.href = 'http://popup.test/page.html?moved', "
                        "100)</script></body></html>");
        server->addPage("/admanager/page.html", Html, "<html><body>banner</body></html>");
        // A pop-up that opens another and closes itself before that one has loaded. Its address is exempt,
        // so that it lives long enough to open the other.
        server->addPage("/admanager/opens_another.html", Html,
                        "<html><body><script>window.open('http://popup.test/page.html?child', '', "
                        "'width=300,height=200'); window.close()</script></body></html>");
        runtime = new QTemporaryDir;
        // Every other host goes through the page server, as its proxy.
        // Should a browser still show nothing, it is started once more, and its log tells what it did. One that
        // cannot show its opener page at all fails every case at once, not each after its wait.
        for (int start = 0; start < BrowserStarts && !opener->isPolling(); ++start) {
            delete browser;
            browser = new test::ExtensionBrowser(ThisBrowser, runtime->path(), opener->address(), server->port());
            waitFor([] { return opener->isPolling(); }, 30000);
            if (!opener->isPolling())
                std::fprintf(stderr, "start %d showed no opener page; the browser's log ends:\n%s\n", start + 1,
                             browser->logTail().constData());
        }
    }

    void TearDown() override
    {
        delete browser;
        delete runtime;
        delete opener;
        delete server;
    }

    static inline test::PageServer* server = nullptr;
    static inline QTemporaryDir* runtime = nullptr;
    static inline test::ExtensionBrowser* browser = nullptr;
    static inline test::ScriptedOpener* opener = nullptr;
};

[[maybe_unused]] testing::Environment* const browser = testing::AddGlobalTestEnvironment(new Browser);

class PopupBlockerInBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ExtensionBrowser::isInstalled(ThisBrowser))
            GTEST_SKIP() << "no " << test::ExtensionBrowser::name(ThisBrowser);
        ASSERT_TRUE(Browser::browser->isRunning()) << "the browser did not start";
        ASSERT_TRUE(Browser::opener->isPolling()) << "the browser shows no opener page";
        ASSERT_FALSE(hostMissing) << "the browser's host did not connect in an earlier case";
        windows = std::make_unique<platform::HostBrowserWindows>(channelPath());
        blocker = std::make_unique<popup::PopupBlocker>(*windows);
        QObject::connect(blocker.get(), &popup::PopupBlocker::windowJudged,
                         [this](const QString& id, const QString& address, bool closed) {
                             judgements.push_back({id, address, closed});
                         });
    }

    void TearDown() override
    {
        // What a case left open goes, so that the next case sees only its own windows.
        if (windows && windows->isConnected()) {
            for (const platform::BrowserWindow& window : windows->windows()) {
                if (window.hasOpener)
                    windows->close(window.id);
            }
            waitFor([&] {
                const QList<platform::BrowserWindow> all = windows->windows();
                return std::none_of(all.begin(), all.end(), [](const auto& window) { return window.hasOpener; });
            });
        }
        blocker.reset();
        windows.reset();
    }

    static QString channelPath() { return Browser::runtime->filePath(platform::PopupChannelName); }
    // Whether anything takes connections on the channel: a program that was killed leaves its socket file.
    static bool listens()
    {
        const int socket = platform::connectToPopupChannel(channelPath());
        if (socket >= 0)
            ::close(socket);
        return socket >= 0;
    }

    // Switched on, the blocker is ready once the browser's host has connected and the opener tab has told
    // of itself again.
    void switchOn()
    {
        blocker->setOn(true);
        hostMissing = !waitFor([&] { return windows->isConnected() && !windows->windows().isEmpty(); });
        ASSERT_FALSE(hostMissing) << "the browser's host did not connect";
    }

    QSet<QString> knownIds() const
    {
        QSet<QString> ids;
        for (const Judgement& judgement : judgements)
            ids.insert(judgement.id);
        for (const platform::BrowserWindow& window : windows->windows())
            ids.insert(window.id);
        return ids;
    }

    static std::optional<qsizetype> run(const QString& script) { return Browser::opener->run(script); }

    // The verdict on a window that was not known before, at the address.
    std::optional<Judgement> newJudgement(const QSet<QString>& before, const QString& address)
    {
        std::optional<Judgement> found;
        waitFor([&] {
            for (const Judgement& judgement : judgements) {
                if (!before.contains(judgement.id) && judgement.address == address)
                    found = judgement;
            }
            return found.has_value();
        });
        return found;
    }

    bool gone(const QString& id)
    {
        return waitFor([&] { return !windows->window(id); });
    }

    bool stays(const QString& id)
    {
        pause(SettleMs);
        return windows->window(id).has_value();
    }

    static bool closedForOpener(qsizetype index, int timeoutMs = 15000)
    {
        return Browser::opener->closed(index, timeoutMs);
    }

    std::unique_ptr<platform::HostBrowserWindows> windows;
    std::unique_ptr<popup::PopupBlocker> blocker;
    std::vector<Judgement> judgements;
    static inline bool hostMissing = false;
};

struct WindowCase {
    const char* name;
    const char* script;      // %1: the page server's address
    const char* lastAddress; // the address the verdict is given on; %1 as above
    bool closed;
    // Firefox closes this window itself, before any page of it commits: there is nothing to judge.
    bool firefoxClosesIt = false;
};

const WindowCase WindowCases[] = {
    {"popup", "window.open('%1/page.html?popup', '', 'width=400,height=300')", "%1/page.html?popup", true},
    {"popup_that_navigates", "window.open('http://ads.zephlane.example/admanager/moves.html', '', 'popup')",
     "http://popup.test/page.html?moved", true},
    {"popup_onto_another_host", "window.open('http://popup.test/page.html?other', '', 'width=400,height=300')",
     "http://popup.test/page.html?other", true},
    {"new_tab", "window.open('%1/page.html?tab')", "%1/page.html?tab", false},
    {"sized_window_with_toolbar",
     "window.open('%1/page.html?toolbar', '', 'toolbar,location,menubar,scrollbars,status,resizable,width=400,"
     "height=300')",
     "%1/page.html?toolbar", false},
    {"noopener_popup", "window.open('%1/page.html?noopener', '', 'noopener,width=400,height=300')",
     "%1/page.html?noopener", false},
    {"own_site_popup", "window.open('http://www.zephlane.example/page.html', '', 'width=400,height=300')",
     "http://www.zephlane.example/page.html", false},
    {"advertising_folder_popup",
     "window.open('http://ads.zephlane.example/admanager/page.html', '', 'width=400,height=300')",
     "http://ads.zephlane.example/admanager/page.html", false},
    {"text_popup", "window.open('%1/note.txt', '', 'width=400,height=300')", "%1/note.txt", false},
    {"json_popup", "window.open('%1/data.json', '', 'width=400,height=300')", "%1/data.json", false},
    {"picture_popup", "window.open('%1/picture.svg', '', 'width=400,height=300')", "%1/picture.svg", false},
    {"written_blank_popup",
     "w = window.open('', '', 'width=400,height=300'); w.document.write('<p>an advertisement</p>'); "
     "w.document.close(); w",
     "about:blank", true},
    {"empty_popup", "window.open('', '', 'width=400,height=300')", "about:blank", true},
    {"refused_data_popup", "window.open('data:text/html,<p>an advertisement</p>', '', 'width=400,height=300')",
     "about:blank", true, true},
    {"written_blank_tab", "w = window.open(''); w.document.write('<p>a tab</p>'); w.document.close(); w", "about:blank",
     false},
    {"blank_popup_sent_to_own_site",
     "w = window.open('', '', 'width=400,height=300'); w.location = 'http://www.zephlane.example/page.html?sent'; w",
     "http://www.zephlane.example/page.html?sent", false},
};

void PrintTo(const WindowCase& window, std::ostream* out)
{
    *out << window.name;
}

class EachWindow : public PopupBlockerInBrowser, public testing::WithParamInterface<WindowCase> {};

QString withServer(const char* text)
{
    return QString::fromLatin1(text).replace("%1", Browser::server->address({}));
}

} // namespace

TEST_P(EachWindow, IsJudgedOnItsCommittedAddress)
{
    const WindowCase& window = GetParam();
    switchOn();
    const QSet<QString> before = knownIds();
    const std::optional<qsizetype> opened = run(withServer(window.script));
    if (ThisBrowser == Kind::Firefox && window.firefoxClosesIt) {
        ASSERT_TRUE(opened);
        EXPECT_TRUE(closedForOpener(*opened));
        return;
    }
    const QString last = withServer(window.lastAddress);
    const std::optional<Judgement> judgement = newJudgement(before, last);
    ASSERT_TRUE(judgement) << "no verdict on " << last.toStdString();
    EXPECT_EQ(judgement->closed, window.closed);
    if (window.closed) {
        EXPECT_TRUE(gone(judgement->id));
    } else {
        EXPECT_TRUE(stays(judgement->id));
    }
    // The opener's own view, where it has one.
    if (opened) {
        EXPECT_EQ(closedForOpener(*opened, window.closed ? 15000 : 0), window.closed);
    }
}

INSTANTIATE_TEST_SUITE_P(Browser, EachWindow, testing::ValuesIn(WindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pop-ups that are easy to miss go every time: one written by its opener onto its blank page, and one
// opened by a pop-up that closed itself at once.
TEST_F(PopupBlockerInBrowser, WrittenAndOrphanedPopupsCloseEveryTime)
{
    constexpr int Rounds = 3;
    switchOn();
    for (int round = 0; round < Rounds; ++round) {
        QSet<QString> before = knownIds();
        const std::optional<qsizetype> written =
            run("w = window.open('', '', 'width=400,height=300'); "
                "w.document.write('<p>an advertisement</p>'); w.document.close(); w");
        ASSERT_TRUE(written);
        EXPECT_TRUE(closedForOpener(*written)) << "written pop-up, round " << round;

        before = knownIds();
        run("window.open('http://ads.zephlane.example/admanager/opens_another.html', '', 'width=400,height=300')");
        const std::optional<Judgement> child = newJudgement(before, "http://popup.test/page.html?child");
        ASSERT_TRUE(child) << "round " << round;
        EXPECT_TRUE(child->closed) << "pop-up of a pop-up, round " << round;
        EXPECT_TRUE(gone(child->id)) << "pop-up of a pop-up, round " << round;
    }
}

// Off, nothing is watched and no channel is open; switched on, the pop-up already open goes.
TEST_F(PopupBlockerInBrowser, OffClosesNothingAndOpensNoChannel)
{
    const std::optional<qsizetype> opened =
        run(withServer("window.open('%1/page.html?off', '', 'width=400,height=300')"));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(closedForOpener(*opened, SettleMs));
    EXPECT_FALSE(windows->isStarted());
    EXPECT_FALSE(listens());
    EXPECT_TRUE(judgements.empty());

    switchOn();
    EXPECT_TRUE(closedForOpener(*opened));

    blocker->setOn(false);
    EXPECT_FALSE(windows->isConnected());
    EXPECT_FALSE(listens());
    const std::optional<qsizetype> later =
        run(withServer("window.open('%1/page.html?later', '', 'width=400,height=300')"));
    ASSERT_TRUE(later);
    EXPECT_FALSE(closedForOpener(*later, SettleMs));
    run(QStringLiteral("tracked[%1].close()").arg(*later));
}

// While the main window takes no input nothing is closed; once it does, the pop-up goes.
TEST_F(PopupBlockerInBrowser, DisabledMainWindowClosesNothing)
{
    switchOn();
    blocker->setMainWindowEnabled(false);
    judgements.clear();
    const std::optional<qsizetype> opened =
        run(withServer("window.open('%1/page.html?paused', '', 'width=400,height=300')"));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(closedForOpener(*opened, SettleMs));
    EXPECT_TRUE(judgements.empty());

    blocker->setMainWindowEnabled(true);
    EXPECT_TRUE(closedForOpener(*opened));
}

// The program itself, started as a user starts it, follows the stored switch; started again while the
// browser runs, it is found again.
TEST_F(PopupBlockerInBrowser, ProgramClosesPopupsWhenTheStoredSwitchIsOn)
{
    for (const int stored : {1, 0, 1}) {
        const test::BlockerProgram program(ZEPHLANE_PROGRAM, stored, Browser::runtime->path());
        ASSERT_TRUE(program.isRunning());
        if (stored == 1) {
            ASSERT_TRUE(waitFor([&] { return listens(); })) << "no channel";
        }
        // A host finds the program as soon as its channel is there; switched off, the program is given time
        // to start and opens none.
        pause(stored == 1 ? 1000 : 1500);
        const std::optional<qsizetype> opened =
            run(withServer("window.open('%1/page.html?program', '', 'width=400,height=300')"));
        ASSERT_TRUE(opened);
        if (stored == 1) {
            EXPECT_TRUE(closedForOpener(*opened)) << "stored 1";
        } else {
            EXPECT_FALSE(closedForOpener(*opened, SettleMs)) << "stored 0";
            EXPECT_FALSE(listens()) << "stored 0";
            run(QStringLiteral("tracked[%1].close()").arg(*opened));
        }
    }
}
