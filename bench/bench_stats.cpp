#include "side_by_side.h"

#include "platform/network/kernel_protocol_statistics.h"
#include "stats/statistics_window.h"
#include "stats/stats_refresh.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace zl;

namespace {

// Open TCP connections over the loopback interface, both ends of each, behind one listener.
class LoopbackConnections {
public:
    explicit LoopbackConnections(int count)
    {
        if (count == 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const int listener = keep(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 64);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        for (int i = 0; i < count; ++i) {
            const int client = keep(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            keep(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }
    ~LoopbackConnections()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    LoopbackConnections(const LoopbackConnections&) = delete;
    LoopbackConnections& operator=(const LoopbackConnections&) = delete;

private:
    int keep(int fd)
    {
        if (fd >= 0)
            m_fds.push_back(fd);
        return fd;
    }
    std::vector<int> m_fds;
};

class CountingCells final : public stats::ValueCells {
public:
    void setValueText(std::size_t, std::size_t, const std::string& text) override
    {
        ++writes;
        benchmark::DoNotOptimize(text.data());
    }
    std::int64_t writes = 0;
};

// The floor: one read of /proc/net/snmp into a buffer, nothing parsed.
void bareSnmpRead(benchmark::State& state)
{
    const int fd = ::open("/proc/net/snmp", O_RDONLY | O_CLOEXEC);
    char buffer[8192];
    for (auto _ : state)
        benchmark::DoNotOptimize(::pread(fd, buffer, sizeof buffer, 0));
    ::close(fd);
}
BENCHMARK(bareSnmpRead);

// The same file read and parsed into its records, as each refresh round does it once.
void parsedSnmpRead(benchmark::State& state)
{
    platform::SnmpFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.read());
}
BENCHMARK(parsedSnmpRead);

// One refresh round of all five pages: the counters, the five table counts and the comparison, with
// the given number of TCP connections open on the machine.
void refreshRound(benchmark::State& state)
{
    const LoopbackConnections connections(static_cast<int>(state.range(0)));
    platform::KernelProtocolStatistics source;
    stats::StatsRefresh values;
    CountingCells cells;
    values.load(source, cells);
    cells.writes = 0;
    for (auto _ : state)
        values.refresh(source, cells);
    state.counters["cell_writes_per_round"] =
        benchmark::Counter(static_cast<double>(cells.writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(refreshRound)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One refresh round and one parsed read of /proc/net/snmp in turn: the round's medians against the floor's.
void roundAgainstParsedRead(benchmark::State& state)
{
    platform::KernelProtocolStatistics source;
    stats::StatsRefresh values;
    CountingCells cells;
    values.load(source, cells);
    platform::SnmpFile file;
    bench::timeInTurn(
        state, "round", [&] { values.refresh(source, cells); }, "parsed_read",
        [&] { benchmark::DoNotOptimize(file.read()); });
}
BENCHMARK(roundAgainstParsedRead)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The five table counts of one round, with the given number of TCP connections open: the interfaces,
// addresses and routes as last dumped, while the kernel told of no change, and the socket tally.
void tableCounts(benchmark::State& state)
{
    const LoopbackConnections connections(static_cast<int>(state.range(0)));
    platform::KernelProtocolStatistics source;
    source.readCounts();
    for (auto _ : state)
        benchmark::DoNotOptimize(source.readCounts());
}
BENCHMARK(tableCounts)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The five table counts of the window's first round, on sockets just opened: the interfaces, addresses and
// routes dumped, as again after the kernel told of a change, and the socket tally.
void tableCountsFirstRound(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        platform::KernelProtocolStatistics source;
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(source.readCounts());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(tableCountsFirstRound)->UseManualTime()->Unit(benchmark::kMicrosecond);

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times any thread of the process went to sleep waiting for something.
long wakeups()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// The traffic a measurement runs beside, sent by a child process over the loopback interface.
enum class Traffic {
    Udp, // a small datagram ten times a second: the IP, UDP and ICMP counters move, the TCP page's stand still
    Tcp, // a kilobyte over one TCP connection a hundred times a second: the TCP page's segment counters move
};

// A connected pair of loopback TCP sockets.
std::pair<int, int> tcpPair()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int server = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    return {client, server};
}

[[noreturn]] void sendForever(Traffic traffic)
{
    if (traffic == Traffic::Tcp) {
        const auto [client, server] = tcpPair();
        char buffer[1024] = {};
        for (;;) {
            ::send(client, buffer, sizeof buffer, 0);
            ::recv(server, buffer, sizeof buffer, 0);
            ::usleep(10000);
        }
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(9); // discard
    for (;;) {
        ::sendto(fd, "x", 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::usleep(100000);
    }
}

class LoopbackTraffic {
public:
    explicit LoopbackTraffic(Traffic traffic)
    {
        m_child = ::fork();
        if (m_child == 0)
            sendForever(traffic);
    }
    ~LoopbackTraffic()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    LoopbackTraffic(const LoopbackTraffic&) = delete;
    LoopbackTraffic& operator=(const LoopbackTraffic&) = delete;

private:
    pid_t m_child = -1;
};

// Runs the event loop with the given window open for the benchmark's seconds, with the given traffic on the
// loopback interface, and reports the share of one core the process took meanwhile and how often it woke up. Run it
// on an X display (tests/support/on_virtual_desktop.sh, QT_QPA_PLATFORM=xcb) to count the display's share.
void measureProcessorShare(benchmark::State& state, QWidget* window, Traffic traffic = Traffic::Udp)
{
    window->show();
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();

    const LoopbackTraffic sender(traffic);
    const auto start = std::chrono::steady_clock::now();
    const double before = processorSeconds();
    const long wakeupsBefore = wakeups();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(state.range(0)), &loop, &QEventLoop::quit);
    loop.exec();
    const double used = processorSeconds() - before;
    const long woken = wakeups() - wakeupsBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["core_percent"] = 100.0 * used / wall;
    state.counters["cpu_ms"] = 1000.0 * used;
    state.counters["wakeups_per_s"] = static_cast<double>(woken) / wall;
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The floor on this machine: a shown window whose timer wakes the program four times a second and does
// nothing else.
void idleTimerProcessorShare(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        QTimer timer(&window);
        timer.start(stats::StatisticsWindow::RefreshInterval);
        measureProcessorShare(state, &window);
    }
}
BENCHMARK(idleTimerProcessorShare)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The share of one core that the open statistics window takes while it refreshes itself.
void openWindowProcessorShare(benchmark::State& state)
{
    for (auto _ : state)
        measureProcessorShare(
            state, stats::StatisticsWindow::openModal(std::make_unique<platform::KernelProtocolStatistics>(), nullptr));
}
BENCHMARK(openWindowProcessorShare)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same with TCP traffic, which moves the cells of the page the window opens on.
void openWindowProcessorShareTcpTraffic(benchmark::State& state)
{
    for (auto _ : state)
        measureProcessorShare(
            state, stats::StatisticsWindow::openModal(std::make_unique<platform::KernelProtocolStatistics>(), nullptr),
            Traffic::Tcp);
}
BENCHMARK(openWindowProcessorShareTcpTraffic)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
