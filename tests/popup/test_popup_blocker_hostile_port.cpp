#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/devtools_driver.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "support/page_server.h"
#include "support/process_group.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* Python = "/usr/bin/python3";
// Long enough for each kind of peer to fail the program's connection more than once: a silent peer is given
// up on when a request has waited ten seconds.
constexpr int PeerMs = 14000;
// What the program may grow by while a peer misbehaves, and what it may keep after: a few of the largest
// messages it takes, where without bounds it grew by gigabytes.
constexpr qint64 GrowthKiB = 64 * 1024;
constexpr qint64 KeptKiB = 24 * 1024;

struct Peer {
    const char* kind;
    const char* failure; // the log's words for how the connection to it failed
};

const Peer Peers[] = {
    {"endless", "larger than allowed"},
    {"huge", "larger than allowed"},
    {"targets", "more windows than are tracked"},
    {"passing-targets", "too many requests await"},
    {"silent-handshake", "did not complete its handshake in time"},
    {"silent", "stopped answering"},
};

void PrintTo(const Peer& peer, std::ostream* out)
{
    *out << peer.kind;
}

class HostilePort : public testing::TestWithParam<Peer> {};

// The largest resident size the program reaches while the condition does not hold.
qint64 peakWhile(const test::BlockerProgram& program, int ms)
{
    qint64 peak = 0;
    test::DevToolsDriver::waitFor(
        [&] {
            peak = std::max(peak, program.residentKiB());
            return !program.isRunning();
        },
        ms);
    return peak;
}

} // namespace

// Whatever holds the port before the browser, the program stays alive and small, tells each kind of failure
// once, and closes pop-ups once a real browser answers on the same port.
TEST_P(HostilePort, ProgramStaysBoundedAndFindsTheBrowserThatFollows)
{
    if (!test::HeadlessChromium::isInstalled() || !QFileInfo(Python).isExecutable())
        GTEST_SKIP() << "no Chromium or no Python";
    test::ensureCoreApplication();
    const Peer& peer = GetParam();
    const quint16 port = test::unusedLoopbackPort();
    QTemporaryDir folder;
    const QString log = folder.filePath("program.log");
    const test::BlockerProgram program(ZEPHLANE_PROGRAM, 1, port, log);
    ASSERT_TRUE(program.isRunning());
    test::DevToolsDriver::waitFor([] { return false; }, 2000); // start-up settles, with nothing on the port
    const qint64 before = program.residentKiB();
    ASSERT_GT(before, 0);

    qint64 peak = 0;
    {
        test::GroupProcess hostile;
        hostile.start(Python, {HOSTILE_PEER, peer.kind, QString::number(port)});
        ASSERT_TRUE(hostile.waitForReadyRead(10000)) << "the peer did not start";
        peak = peakWhile(program, PeerMs);
        ASSERT_TRUE(program.isRunning()) << "the program ended";
    }

    test::PageServer server;
    server.addPage("/opener.html", "text/html", "<html><body>opener</body></html>");
    server.addPage("/page.html", "text/html", "<html><body>a pop-up</body></html>");
    const test::HeadlessChromium chromium({}, port);
    ASSERT_EQ(chromium.port(), port) << "Chromium did not start on the freed port";
    test::DevToolsDriver driver(port);
    ASSERT_TRUE(driver.openTab(server.address("/opener.html")));
    driver.warmUp(server.address("/page.html"));
    ASSERT_TRUE(program.waitForLastingConnection(port, 30000)) << "the program did not find the browser";
    const qsizetype opened = driver.openedCount();
    ASSERT_TRUE(driver.runWithGesture("window.open('/page.html', '', 'width=400,height=300')"));
    const QString id = driver.waitForOpened(opened);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(test::DevToolsDriver::waitFor([&] { return driver.seen(id).destroyedMs >= 0; }))
        << "the pop-up stayed open";
    const qint64 after = program.residentKiB();

    RecordProperty("resident_before_kib", QString::number(before).toStdString());
    RecordProperty("resident_peak_kib", QString::number(peak).toStdString());
    RecordProperty("resident_after_kib", QString::number(after).toStdString());
    std::cout << peer.kind << ": resident " << before << " KiB before, " << peak << " KiB at most, " << after
              << " KiB after\n";
    EXPECT_LT(peak - before, GrowthKiB);
    EXPECT_LT(after - before, KeptKiB);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const auto count = [&](const char* words) {
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray& line) { return line.contains(words); });
    };
    EXPECT_EQ(count(peer.failure), 1) << file.fileName().toStdString();
    EXPECT_EQ(count("connected to the browser"), 1);
    for (const QByteArray& line : lines) {
        if (line.startsWith("Pop-up blocker:")) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << "told more than once: " << line.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, HostilePort, testing::ValuesIn(Peers),
                         [](const auto& info) { return QString(info.param.kind).replace('-', '_').toStdString(); });
