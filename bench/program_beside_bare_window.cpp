/*
 * Starts a program and a bare window side by side on an X display without a window manager, then
 * measures how long each takes to map its main window and how much memory it holds afterwards.
 * MapWatcher listens on the root window for map events, and startOnce spawns one process, waits on
 * the watcher, reads /proc and ends the process group. startSideBySide runs one uncounted warm-up
 * start of each, then alternates the two `pairs` times and reduces each measure to a median.
 * printMappings writes out the per-mapping medians that startSideBySide sorted.
 */
#include "program_beside_bare_window.h"

#include "support/process_group.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <spawn.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zl::bench {

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    // An empty list gives 0 rather than an error, so callers get a figure even with no samples.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // For [3,1,2] the sorted middle is 2; for [4,1,3,2] it is (2+3)/2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Watches the display for top-level windows being mapped. Without a window manager every top-level window
// is a child of the root, so one subscription sees them all.
class MapWatcher {
public:
    MapWatcher() : m_connection(xcb_connect(nullptr, nullptr), xcb_disconnect)
    {
        // On failure m_root stays 0, so ready() reports false and no request is sent on a broken
        // connection.
        if (xcb_connection_has_error(m_connection.get()))
            return;
        // Subscribing to substructure notifications on the first screen's root delivers MapNotify
        // for every child of the root.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection.get(), m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        xcb_flush(m_connection.get());
    }

    // Both must be set: without the pid atom, windowPid could not tell whose window was mapped.
    bool ready() const { return m_root != 0 && m_pidAtom != 0; }

    // Drops what was reported before a start.
    void drain()
    {
        // Each polled event is freed when the loop body ends; the loop stops at the first empty
        // poll, without blocking.
        while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_poll_for_event(m_connection.get()),
                                                                                std::free})
            ;
    }

    // Waits until the process maps a window of at least the given size that the window manager may manage;
    // the moment it was seen, or nothing when the process ended or the deadline passed.
    std::optional<Clock::time_point> waitForMap(pid_t process, QSize smallest, Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(m_connection.get());
        // The process check ends the wait early when the program exits without ever mapping a
        // window.
        while (Clock::now() < deadline && test::processRuns(process)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_poll_for_event(m_connection.get()),
                                                                             std::free};
            if (!event) {
                fd_set readable;
                FD_ZERO(&readable);
                FD_SET(fd, &readable);
                // The wait is capped at 20 ms so the deadline and the process are checked again
                // even when the display stays quiet.
                timeval wait{0, 20000};
                ::select(fd + 1, &readable, nullptr, nullptr, &wait);
                continue;
            }
            // The high bit marks events sent by another client with SendEvent; masking it matches
            // those too.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            // The time is taken before the property and geometry round trips, so their latency is
            // not counted.
            const Clock::time_point seen = Clock::now();
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            // Override-redirect windows such as menus and tooltips are skipped, and so are windows
            // smaller than `smallest`.
            if (!map->override_redirect && windowPid(map->window) == process && windowSize(map->window, smallest))
                return seen;
        }
        return std::nullopt;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply{
            xcb_intern_atom_reply(
                m_connection.get(),
                xcb_intern_atom(m_connection.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
            std::free};
        // Returns 0 when the server gives no reply, and ready() reports that.
        return reply ? reply->atom : 0;
    }

    pid_t windowPid(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply{
            xcb_get_property_reply(m_connection.get(),
                                   xcb_get_property(m_connection.get(), 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            std::free};
        // A CARDINAL property of one 32-bit item is exactly 4 bytes long; anything else yields 0,
        // which never equals a spawned pid.
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return 0;
        return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    bool windowSize(xcb_window_t window, QSize smallest)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply{
            xcb_get_geometry_reply(m_connection.get(), xcb_get_geometry(m_connection.get(), window), nullptr),
            std::free};
        return reply && reply->width >= smallest.width() && reply->height >= smallest.height();
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// Resident kilobytes of each mapping of the process by what it maps (a file's name, "[heap]", "[anon]"...).
QMap<QString, double> residentByMapping(pid_t process)
{
    QMap<QString, double> resident;
    QFile smaps(QString("/proc/%1/smaps").arg(process));
    if (!smaps.open(QIODevice::ReadOnly))
        return resident;
    QString current;
    // readLine returns an empty array at end of file; real lines keep their newline, so they never
    // come back empty.
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping header starts with an address range such as "7f00-7f10". Field lines like
        // "Rss:" end in a colon and have fewer fields.
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            // Anonymous mappings have five fields and get "[anon]". Named ones keep their sixth
            // field, so "[heap]" stays as is and "/usr/lib/libx.so" becomes "libx.so".
            current = fields.size() >= 6 ? QString::fromLocal8Bit(fields[5]) : QStringLiteral("[anon]");
            if (current.startsWith('/'))
                current = current.section('/', -1);
        } else if (fields.size() >= 2 && fields[0] == "Rss:") {
            // Rss values are in kB. Mappings with the same name, such as a library's separate
            // segments, add up under one key.
            resident[current] += fields[1].toDouble();
        }
    }
    return resident;
}

} // namespace

double residentKilobytes(pid_t process)
{
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // From "VmRSS:    12345 kB" the text after the label trims to "12345 kB", and its first
        // word gives 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble();
    }
    // Also reached when the process has already exited and its status file is gone.
    return 0;
}

namespace {

// One start of a program in a process group of its own, ended and collected when the run is over.
struct Start {
    std::optional<double> mappedMs;
    double residentKib = 0;
    QMap<QString, double> mappings;
};

Start startOnce(const StartedProgram& program, MapWatcher& watcher, std::chrono::seconds settle)
{
    // The strings in `arguments` must outlive posix_spawn because argv points into them.
    std::vector<std::string> arguments{program.path.toStdString()};
    for (const QString& argument : program.arguments)
        arguments.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // On the display, whatever platform this process itself was given.
    std::vector<std::string> variables{"QT_QPA_PLATFORM=xcb"};
    for (char** variable = environ; *variable; ++variable) {
        // 16 is the length of "QT_QPA_PLATFORM=". Any inherited value is dropped so that only the
        // xcb setting above remains.
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            variables.emplace_back(*variable);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its pid, so endGroup can reach
    // its children as well.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Drained before launching so that maps left over from an earlier start cannot be taken for
    // this one.
    watcher.drain();
    Start start;
    pid_t process = 0;
    // Taken before the spawn, so the spawn's own cost counts toward the mapping time.
    const Clock::time_point launched = Clock::now();
    const int failed = posix_spawn(&process, argv[0], nullptr, &attributes, argv.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
    // A failed spawn returns a Start with no mappedMs, which the caller reports as a window that
    // never mapped.
    if (failed != 0)
        return start;
    if (const auto mapped = watcher.waitForMap(process, program.smallestWindow, launched + std::chrono::seconds(60)))
        start.mappedMs = std::chrono::duration<double, std::milli>(*mapped - launched).count();
    // Memory is read at a fixed time after launch. If mapping took longer than `settle`, this
    // returns at once.
    std::this_thread::sleep_until(launched + settle);
    start.residentKib = residentKilobytes(process);
    start.mappings = residentByMapping(process);
    // The group is ended even when no window mapped, so no process outlives its start.
    test::endGroup(process, SIGTERM);
    return start;
}

} // namespace

SideBySide startSideBySide(const StartedProgram& program, const StartedProgram& bare, int pairs,
                           std::chrono::seconds settle)
{
    SideBySide result;
    MapWatcher watcher;
    if (!watcher.ready()) {
        result.error = "needs an X display without a window manager (tests/support/on_virtual_desktop.sh)";
        return result;
    }
    // One start of each first, so that both find their files in the page cache and the program its registry.
    startOnce(program, watcher, std::chrono::seconds(2));
    startOnce(bare, watcher, std::chrono::seconds(2));

    std::vector<double> mapped[2], resident[2];
    QMap<QString, std::vector<double>> mappings[2];
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternating program and bare within each pair spreads any drift on the machine over
        // both.
        for (int which = 0; which < 2; ++which) {
            const Start start = startOnce(which == 0 ? program : bare, watcher, settle);
            if (!start.mappedMs) {
                result.error = (which == 0 ? program : bare).path.toStdString() + " mapped no window";
                // The samples gathered so far are discarded; only the error is returned.
                return result;
            }
            mapped[which].push_back(*start.mappedMs);
            resident[which].push_back(start.residentKib);
            for (auto it = start.mappings.begin(); it != start.mappings.end(); ++it)
                mappings[which][it.key()].push_back(it.value());
        }
    }
    result.programMappedMs = median(mapped[0]);
    result.bareMappedMs = median(mapped[1]);
    result.programResidentKib = median(resident[0]);
    result.bareResidentKib = median(resident[1]);
    QStringList names = mappings[0].keys() + mappings[1].keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        // A mapping missing from a start held nothing in it.
        auto typical = [&](int which) {
            // value() yields an empty vector for a name that one side never mapped, so that side's
            // median is 0.
            std::vector<double> values = mappings[which].value(name);
            values.resize(static_cast<std::size_t>(pairs), 0);
            return median(values);
        };
        result.mappings.push_back({name.toStdString(), typical(0), typical(1)});
    }
    std::sort(result.mappings.begin(), result.mappings.end(), [](const MappingResidence& a, const MappingResidence& b) {
        // Largest program-minus-bare difference first; mappings where bare holds more sort last.
        return a.programKib - a.bareKib > b.programKib - b.bareKib;
    });
    return result;
}

void printMappings(const SideBySide& result, std::size_t rows)
{
    std::printf("%-40s %12s %12s %12s\n", "resident by mapping (median KiB)", "program", "bare", "difference");
    double restProgram = 0, restBare = 0;
    for (std::size_t i = 0; i < result.mappings.size(); ++i) {
        const MappingResidence& mapping = result.mappings[i];
        // Only the first `rows` entries get their own line. With rows at or above the count,
        // "everything else" prints zeros.
        if (i < rows) {
            // The name is cut to 40 characters to fit its column.
            std::printf("%-40s %12.0f %12.0f %12.0f\n", mapping.name.substr(0, 40).c_str(), mapping.programKib,
                        mapping.bareKib, mapping.programKib - mapping.bareKib);
        } else {
            restProgram += mapping.programKib;
            restBare += mapping.bareKib;
        }
    }
    std::printf("%-40s %12.0f %12.0f %12.0f\n", "everything else", restProgram, restBare, restProgram - restBare);
}

} // namespace zl::bench
