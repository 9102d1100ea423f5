/*
 * Waits for something to listen on the browser's debugging port before loading the module that
 * talks to it. While started, it makes a nonblocking connect to the loopback address, and it
 * retries on a timer after each failure. When a connect is accepted or times out, the module is
 * loaded once, and the object it makes receives every later call and forwards its addressCommitted
 * signal. Each failure reason is logged once and passed to that object, and a module that cannot
 * be loaded keeps the blocker off for good.
 */
#include "platform/browser/on_demand_browser_windows.h"

#include "platform/browser/browser_debug_port.h"

#include <QLibrary>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zl::platform {

namespace {

// A listener that takes the connection no further within this long still holds the port: the module's
// connection then judges it, within its own bounds.
constexpr int ProbeTimeoutMs = 3000;

} // namespace

QString browserModulePath(const QString& programFolder)
{
    // The module's file name is fixed at build time and sits beside the program.
    return programFolder + QLatin1Char('/') + QLatin1StringView(ZEPHLANE_BROWSER_MODULE);
}

OnDemandBrowserWindows::OnDemandBrowserWindows(quint16 port, const QString& modulePath, QObject* parent)
    : BrowserWindows(parent), m_port(port), m_modulePath(modulePath)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(BrowserRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &OnDemandBrowserWindows::probe);
    m_probeTimeout.setSingleShot(true);
    m_probeTimeout.setInterval(ProbeTimeoutMs);
    // A timed-out probe counts as a success and goes on to load the module.
    connect(&m_probeTimeout, &QTimer::timeout, this, [this] { probed(0); });
}

OnDemandBrowserWindows::~OnDemandBrowserWindows()
{
    endProbe();
}

void OnDemandBrowserWindows::start()
{
    if (m_started)
        return;
    m_started = true;
    // After a load failure, start neither probes nor loads.
    if (m_loaded)
        m_loaded->start();
    else if (!m_loadFailed)
        probe();
}

void OnDemandBrowserWindows::stop()
{
    // Stopping keeps the module loaded and only stops its object.
    m_started = false;
    m_retry.stop();
    endProbe();
    if (m_loaded)
        m_loaded->stop();
}

QList<BrowserWindow> OnDemandBrowserWindows::windows() const
{
    return m_loaded ? m_loaded->windows() : QList<BrowserWindow>();
}

std::optional<BrowserWindow> OnDemandBrowserWindows::window(const QString& id) const
{
    return m_loaded ? m_loaded->window(id) : std::nullopt;
}

void OnDemandBrowserWindows::examine(const QString& id, QObject* context, LookCallback done)
{
    if (m_loaded)
        return m_loaded->examine(id, context, std::move(done));
    // Without a module the answer is still posted, never given inside the call, and it is empty.
    QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
}

void OnDemandBrowserWindows::close(const QString& id)
{
    if (m_loaded)
        m_loaded->close(id);
}

void OnDemandBrowserWindows::probe()
{
    m_probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_probe < 0)
        return probed(errno);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connect on the loopback address may succeed at once.
    if (::connect(m_probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return probed(0);
    if (errno != EINPROGRESS)
        return probed(errno);
    // The socket turns writable when the connect finishes, either way, and SO_ERROR then tells
    // which.
    m_probeDone = std::make_unique<QSocketNotifier>(m_probe, QSocketNotifier::Write);
    connect(m_probeDone.get(), &QSocketNotifier::activated, this, [this] {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_probe, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        probed(error);
    });
    m_probeTimeout.start();
}

void OnDemandBrowserWindows::probed(int error)
{
    // The probe socket is closed before anything else, whatever the outcome.
    endProbe();
    if (error == 0)
        return load();
    // In the words the module's connection uses for the same failures.
    const QString reason = error == ECONNREFUSED ? QStringLiteral("nothing answers on the port")
                                                 : QStringLiteral("the connection to the port failed");
    // Each reason is logged only once; the list goes to the module so that it can tell what was
    // already said.
    if (!m_told.contains(reason)) {
        m_told.append(reason);
        qInfo("Pop-up blocker: no browser on 127.0.0.1:%u: %s; trying again every %d s", unsigned(m_port),
              qUtf8Printable(reason), BrowserRetryIntervalMs / 1000);
    }
    // A probe that ends after stop schedules no retry.
    if (m_started)
        m_retry.start();
}

void OnDemandBrowserWindows::endProbe()
{
    m_probeTimeout.stop();
    m_probeDone.reset();
    if (m_probe >= 0)
        ::close(m_probe);
    // Resetting the descriptor lets endProbe run again, from stop or the destructor, without
    // closing it twice.
    m_probe = -1;
}

// The module is never unloaded: the code of the objects it made must outlive them.
void OnDemandBrowserWindows::load()
{
    QLibrary module(m_modulePath);
    // A library that fails to load also leaves the symbol unresolved, and errorString says why.
    const auto create = reinterpret_cast<CreateBrowserWindows*>(module.resolve(CreateBrowserWindowsSymbol));
    if (!create) {
        m_loadFailed = true;
        qWarning("Pop-up blocker: off, its browser connection could not be loaded: %s",
                 qUtf8Printable(module.errorString()));
        return;
    }
    // The object the module makes is owned here, and its addressCommitted is passed on as this
    // object's own.
    m_loaded.reset(create(m_port, m_told));
    connect(m_loaded.get(), &BrowserWindows::addressCommitted, this, &BrowserWindows::addressCommitted);
    // It is started only if start came and no stop followed.
    if (m_started)
        m_loaded->start();
}

} // namespace zl::platform
