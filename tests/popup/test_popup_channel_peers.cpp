// The program's channel for the browsers' hosts, against peers that are no host and against other
// accounts: the program stays within its bounds and goes on serving the real host.
#include "platform/browser/browser_reports.h"
#include "platform/browser/host_browser_windows.h"
#include "platform/browser/native_messaging.h"
#include "platform/browser/popup_channel.h"
#include "popup/popup_blocker.h"
#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/event_wait.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zl;
using test::pause;
using test::waitFor;

namespace {

constexpr uid_t OtherUser = 65534;
// What a peer may cost the program, at most, above its level before.
constexpr qint64 AllowedGrowthKiB = 6 * 1024;

QByteArray pageReport(qint64 tab, const QString& address)
{
    const QJsonObject page{
        {"tab", tab}, {"address", address}, {"opener", true}, {"type", "text/html"}, {"popup", true}};
    return QJsonDocument(QJsonObject{{"page", page}}).toJson(QJsonDocument::Compact);
}

// Sends all it can; false once the program has closed the connection (or will take nothing more within
// the timeout).
bool sendAll(int socket, const QByteArray& bytes, int timeoutMs = 5000)
{
    qsizetype done = 0;
    const QDeadlineTimer deadline(timeoutMs);
    while (done < bytes.size()) {
        const ssize_t sent = ::send(socket, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        ::usleep(2000);
    }
    return true;
}

// Whether the program has closed its end: reading what it sent before gives the end, or the connection is
// reset.
bool closedByProgram(int socket, int timeoutMs = 10000)
{
    return waitFor(
        [socket] {
            char bytes[4096];
            ssize_t got;
            while ((got = ::recv(socket, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
            }
            return got == 0 || (got < 0 && errno != EAGAIN);
        },
        timeoutMs);
}

class ChannelPeers : public testing::Test {
protected:
    void SetUp() override { test::ensureCoreApplication(); }

    QString channel() const { return runtime.filePath(platform::PopupChannelName); }

    int connectPeer() const { return platform::connectToPopupChannel(channel()); }

    QTemporaryDir runtime;
};

} // namespace

// Peers that are no host: one whose message never ends, one that sends huge messages, one that reports ten
// thousand windows, and one that never reads what the program sends. Each is dropped; the program's memory
// stays near its level, and the real host that follows is served.
TEST_F(ChannelPeers, HostilePeersAreDroppedAndTheRealHostIsServedAfter)
{
    const test::BlockerProgram program(ZEPHLANE_PROGRAM, 1, runtime.path());
    ASSERT_TRUE(program.isRunning());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(channel()); })) << "the program opened no channel";
    pause(500);
    const qint64 level = program.residentKiB();
    ASSERT_GT(level, 0);

    {
        SCOPED_TRACE("a message that never ends");
        const int peer = connectPeer();
        ASSERT_GE(peer, 0);
        QByteArray endless = QByteArray(4, '\xff') + QByteArray(256 * 1024, 'x');
        sendAll(peer, endless);
        EXPECT_TRUE(closedByProgram(peer));
        ::close(peer);
    }
    {
        SCOPED_TRACE("huge messages, each just within the bound");
        const int peer = connectPeer();
        ASSERT_GE(peer, 0);
        const QByteArray huge = platform::frameMessage("{\"page\":{\"tab\":1,\"address\":\"" +
                                                       QByteArray(platform::MaxMessageBytes - 80, 'a') +
                                                       "\",\"opener\":true,\"type\":\"text/html\",\"popup\":false}}");
        ASSERT_LE(huge.size() - 4, platform::MaxMessageBytes);
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(sendAll(peer, huge)) << "message " << i;
        const QByteArray tooHuge = platform::frameMessage(QByteArray(platform::MaxMessageBytes + 1, ' '));
        sendAll(peer, tooHuge);
        EXPECT_TRUE(closedByProgram(peer));
        ::close(peer);
    }
    {
        SCOPED_TRACE("ten thousand windows");
        const int peer = connectPeer();
        ASSERT_GE(peer, 0);
        QByteArray reports;
        for (int tab = 0; tab < 10000; ++tab)
            reports += platform::frameMessage(pageReport(tab, QStringLiteral("http://127.0.0.1/%1.txt").arg(tab)));
        sendAll(peer, reports);
        EXPECT_TRUE(closedByProgram(peer));
        ::close(peer);
    }
    {
        SCOPED_TRACE("a peer that never reads");
        const int peer = connectPeer();
        ASSERT_GE(peer, 0);
        // A thousand pop-ups moving on to a page each round: a command to close each of them every round.
        constexpr int Tabs = 1000;
        bool accepted = true;
        for (int round = 0; round < 200 && accepted; ++round) {
            QByteArray reports;
            for (int tab = 0; tab < Tabs; ++tab)
                reports +=
                    platform::frameMessage(pageReport(tab, QStringLiteral("http://popup.test/%1.html").arg(round)));
            accepted = sendAll(peer, reports);
            pause(20);
        }
        EXPECT_TRUE(closedByProgram(peer));
        ::close(peer);
    }
    pause(300);
    const qint64 growth = program.residentKiB() - level;
    RecordProperty("resident_level_kib", int(level));
    RecordProperty("resident_growth_kib", int(growth));
    EXPECT_LT(growth, AllowedGrowthKiB) << "level " << level << " KiB";

    // The real host, as a browser starts it, is told the program is there and passes its commands on.
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    host.setProcessEnvironment(environment);
    host.start(ZEPHLANE_PROGRAM_DIR "/zephlane-popup-host", {"chrome-extension://test/"});
    ASSERT_TRUE(host.waitForStarted());
    platform::FrameReader fromHost;
    std::vector<QByteArray> told;
    const auto hostSays = [&](const QByteArray& json) {
        return waitFor([&] {
            fromHost.append(host.readAllStandardOutput());
            while (const std::optional<QByteArray> message = fromHost.next())
                told.push_back(*message);
            return std::find(told.begin(), told.end(), json) != told.end();
        });
    };
    EXPECT_TRUE(hostSays(platform::programPresence(true)));
    host.write(platform::frameMessage(pageReport(42, "http://popup.test/after.html")));
    EXPECT_TRUE(hostSays(platform::closeCommand(42)));
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(5000));
    EXPECT_EQ(host.exitCode(), 0);
}

// Another account cannot open the channel; and a peer of another account that reached the socket all the
// same (its folder and mode opened here on purpose) is turned away by its credentials.
TEST_F(ChannelPeers, OtherAccountsAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    platform::HostBrowserWindows windows(channel());
    windows.start();
    ASSERT_TRUE(windows.isStarted());
    ASSERT_EQ(::chmod(qPrintable(runtime.path()), 0755), 0);

    // Exit status 0 when the connection was refused outright, 1 when it was taken and then closed without
    // a word, 2 when the program went on listening to it.
    const auto tryAsOtherUser = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)
                ::_exit(3);
            const int socket = platform::connectToPopupChannel(channel());
            if (socket < 0)
                ::_exit(errno == EACCES ? 0 : 4);
            const QByteArray report = platform::frameMessage(pageReport(1, "http://popup.test/a.html"));
            ::send(socket, report.constData(), report.size(), MSG_NOSIGNAL);
            timeval wait{5, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char byte;
            const ssize_t got = ::recv(socket, &byte, 1, 0);
            ::_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 1 : 2);
        }
        int status = -1;
        waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(tryAsOtherUser(), 0) << "the channel's mode lets another account in";
    ASSERT_EQ(::chmod(qPrintable(channel()), 0666), 0);
    EXPECT_EQ(tryAsOtherUser(), 1) << "a peer of another account was listened to";
    EXPECT_FALSE(windows.isConnected());
    EXPECT_TRUE(windows.windows().isEmpty());
}

// Switched on with no browser to come, the blocker says so after its wait; a browser that connects ends
// that for the rest of the run, also when it goes again.
TEST_F(ChannelPeers, BlockerTellsWhenNoBrowserHasCome)
{
    constexpr int WaitMs = 200;
    platform::HostBrowserWindows windows(channel());
    popup::PopupBlocker blocker(windows, nullptr, WaitMs);
    std::vector<bool> told;
    QObject::connect(&blocker, &popup::PopupBlocker::awaitsBrowserChanged,
                     [&](bool awaits) { told.push_back(awaits); });

    blocker.setOn(true);
    EXPECT_FALSE(blocker.awaitsBrowser());
    EXPECT_TRUE(waitFor([&] { return blocker.awaitsBrowser(); }, 5000));
    blocker.setOn(false);
    EXPECT_FALSE(blocker.awaitsBrowser());

    blocker.setOn(true);
    const int host = connectPeer();
    ASSERT_GE(host, 0);
    EXPECT_TRUE(waitFor([&] { return windows.isConnected(); }));
    pause(2 * WaitMs);
    EXPECT_FALSE(blocker.awaitsBrowser());
    ::close(host);
    EXPECT_TRUE(waitFor([&] { return !windows.isConnected(); }));
    blocker.setOn(false);
    blocker.setOn(true);
    pause(2 * WaitMs);
    EXPECT_FALSE(blocker.awaitsBrowser());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}
