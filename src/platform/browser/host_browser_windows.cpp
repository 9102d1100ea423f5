/*
 * Keeps the windows of browser extensions that connect as native hosts on a local listening
 * socket. Each accepted connection becomes a Host with read and write notifiers; read feeds its
 * bytes to a FrameReader and sends each parsed report either to report, which tracks tabs, or to
 * tabEvent. A tab's address is passed on through addressCommitted. A blank address waits in an
 * awaitBlank timer first, and a per-tab counter makes only the newest wait count. close queues
 * framed commands in the host's unsent buffer, and flush drains that buffer whenever the socket
 * can take more.
 */
#include "platform/browser/host_browser_windows.h"

#include "platform/browser/popup_channel.h"

#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace zl::platform {

namespace {

// One read per notification takes at most this much; the rest waits in the socket for a later
// read.
constexpr qsizetype ReadChunk = 16 * 1024;

// Window ids join the host's number and the tab's, so host 3 tab 17 gives "3.17"; find and close
// split them again at the first dot.
QString windowId(int host, qint64 tab)
{
    return QStringLiteral("%1.%2").arg(host).arg(tab);
}

bool isBlank(const QString& address)
{
    return address == QLatin1StringView("about:blank");
}

} // namespace

HostBrowserWindows::HostBrowserWindows(const QString& channelPath, QObject* parent)
    : BrowserWindows(parent), m_path(channelPath)
{
}

HostBrowserWindows::~HostBrowserWindows()
{
    stop();
}

void HostBrowserWindows::start()
{
    // A second start keeps the one listener already open.
    if (m_listener >= 0)
        return;
    // Without a path nothing listens, and isStarted stays false.
    if (m_path.isEmpty()) {
        qWarning("Pop-up blocker: the session has no runtime folder (XDG_RUNTIME_DIR) for the browsers to reach");
        return;
    }
    m_listener = listenOnPopupChannel(m_path);
    if (m_listener < 0) {
        qWarning("Pop-up blocker: the browsers' channel %s could not be opened: %s", qUtf8Printable(m_path),
                 strerror(errno));
        return;
    }
    m_incoming = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_incoming.get(), &QSocketNotifier::activated, this, &HostBrowserWindows::accept);
}

void HostBrowserWindows::stop()
{
    // Hosts are dropped even when no listener was ever opened, each with a connectionChanged and
    // no log line.
    while (!m_hosts.empty())
        drop(m_hosts.begin()->first, nullptr);
    if (m_listener < 0)
        return;
    m_incoming.reset();
    ::close(m_listener);
    m_listener = -1;
    ::unlink(qPrintable(m_path));
}

void HostBrowserWindows::accept()
{
    // Takes every waiting connection in one notification; any failure of accept4 ends the loop.
    for (;;) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0)
            return;
        // A connection from another user, or a 17th one while 16 are held, is closed at once and
        // the loop goes on.
        if (!peerIsSameUser(socket) || int(m_hosts.size()) >= MaxHosts) {
            ::close(socket);
            continue;
        }
        // Numbers are never reused, so a timer or lambda still holding a dropped host's number
        // finds nothing.
        const int number = m_nextHost++;
        Host& host = m_hosts[number];
        host.socket = socket;
        host.readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        connect(host.readable.get(), &QSocketNotifier::activated, this, [this, number] { read(number); });
        host.writable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        // Left off until there is something to send, since a writable socket would otherwise raise
        // it without end.
        host.writable->setEnabled(false);
        connect(host.writable.get(), &QSocketNotifier::activated, this, [this, number] { flush(number); });
        // Only the first connection in the object's life is logged.
        if (!std::exchange(m_toldFirst, true))
            qInfo("Pop-up blocker: a browser has connected");
        emit connectionChanged();
    }
}

void HostBrowserWindows::read(int number)
{
    char chunk[ReadChunk];
    const ssize_t got = ::read(m_hosts.at(number).socket, chunk, sizeof chunk);
    // A read of zero bytes means the peer closed its end.
    if (got == 0)
        return drop(number, nullptr);
    if (got < 0) {
        // An interrupted or empty read leaves the host as it is; any other error drops it without
        // a log line.
        if (errno != EAGAIN && errno != EINTR)
            drop(number, nullptr);
        return;
    }
    m_hosts.at(number).reader.append(QByteArrayView(chunk, got));
    // The host is looked up again each time round because report can drop it, and a reference from
    // before would then dangle.
    while (m_hosts.count(number)) {
        Host& host = m_hosts.at(number);
        const std::optional<QByteArray> message = host.reader.next();
        // Once broken, the reader yields nothing more, so this is checked before the missing
        // message is taken for a partial one.
        if (host.reader.broken())
            return drop(number, "a message above the bound");
        if (!message)
            return;
        const std::optional<BrowserReport> report = parseBrowserReport(*message);
        if (!report)
            continue; // a report of a later extension, or a broken one: it changes nothing
        if (const auto* page = std::get_if<PageReport>(&*report))
            this->report(number, *page);
        else
            tabEvent(number, std::get<TabEvent>(*report));
    }
}

void HostBrowserWindows::flush(int number)
{
    Host& host = m_hosts.at(number);
    // Sends until the buffer is empty or the socket would block, removing only the bytes actually
    // sent; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    while (!host.unsent.isEmpty()) {
        const ssize_t sent = ::send(host.socket, host.unsent.constData(), host.unsent.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EINTR)
                break;
            return drop(number, nullptr);
        }
        host.unsent.remove(0, sent);
    }
    host.writable->setEnabled(!host.unsent.isEmpty());
}

void HostBrowserWindows::drop(int number, const char* reason)
{
    // Dropping a number that is already gone does nothing, so repeated drops are harmless.
    const auto found = m_hosts.find(number);
    if (found == m_hosts.end())
        return;
    if (reason)
        qWarning("Pop-up blocker: a browser's connection was dropped: %s", reason);
    // The notifiers go before the descriptor is closed, so none watches a closed descriptor.
    found->second.readable.reset();
    found->second.writable.reset();
    ::close(found->second.socket);
    m_hosts.erase(found);
    emit connectionChanged();
}

void HostBrowserWindows::report(int number, const PageReport& page)
{
    Host& host = m_hosts.at(number);
    auto found = host.tabs.find(page.tab);
    if (found == host.tabs.end()) {
        // The 2001st tab of one host drops the whole host, not just that tab.
        if (host.tabs.size() >= MaxTabsPerHost)
            return drop(number, "more tabs than are tracked");
        found = host.tabs.insert(page.tab, Tab{});
        found->window.id = windowId(number, page.tab);
    }
    Tab& tab = *found;
    tab.navigating = false;
    // A page keeps its opener once reported, also when that window has closed since.
    tab.window.hasOpener = tab.window.hasOpener || page.opener;
    // A repeat of the committed address only refreshes the look: after "a" is committed, another
    // report of "a" commits nothing, while a report of about:blank leaves the committed "a" and
    // waits instead.
    const bool again = page.address == tab.reported && page.address == tab.window.address;
    tab.reported = page.address;
    tab.look = {page.type, !page.popup};
    if (again)
        return;
    // A new window first shows the empty document it starts with: whether it stays there is seen after
    // its load.
    if (isBlank(page.address))
        return awaitBlank(number, page.tab);
    tab.window.address = page.address;
    commit(tab);
}

void HostBrowserWindows::tabEvent(int number, const TabEvent& event)
{
    Host& host = m_hosts.at(number);
    const auto found = host.tabs.find(event.tab);
    if (found == host.tabs.end())
        return;
    switch (event.kind) {
    case TabEvent::Kind::Navigating:
        // Raising the counter makes any blank-page timer already running stale.
        found->navigating = true;
        ++found->blankWaits;
        break;
    case TabEvent::Kind::Loaded:
        found->navigating = false;
        // A new tab's committed address starts empty, which is not blank, so a load after a blank
        // report starts the wait again.
        if (isBlank(found->reported) && !isBlank(found->window.address))
            awaitBlank(number, event.tab);
        break;
    case TabEvent::Kind::Gone:
        host.tabs.erase(found);
        break;
    }
}

// An opener that sends its new window elsewhere starts that navigation only after the blank page has
// loaded; a window whose address the browser refused gets no further. Both are seen a moment later.
void HostBrowserWindows::awaitBlank(int number, qint64 tabNumber)
{
    // The counter acts as a generation: if a wait starts with 2 and a navigation raises it to 3,
    // the timer that holds 2 does nothing.
    const int wait = ++m_hosts.at(number).tabs[tabNumber].blankWaits;
    QTimer::singleShot(BlankSettleMs, this, [this, number, tabNumber, wait] {
        const auto host = m_hosts.find(number);
        if (host == m_hosts.end())
            return;
        const auto found = host->second.tabs.find(tabNumber);
        // A tab that already has about:blank committed gets no second commit.
        if (found == host->second.tabs.end() || found->blankWaits != wait || found->navigating ||
            !isBlank(found->reported) || isBlank(found->window.address))
            return;
        found->window.address = found->reported;
        commit(*found);
    });
}

void HostBrowserWindows::commit(Tab& tab)
{
    // Each commit raises the window's count before a copy of it is emitted.
    ++tab.window.commits;
    const BrowserWindow committed = tab.window;
    emit addressCommitted(committed);
}

QList<BrowserWindow> HostBrowserWindows::windows() const
{
    QList<BrowserWindow> all;
    for (const auto& [number, host] : m_hosts) {
        for (const Tab& tab : host.tabs)
            all.append(tab.window);
    }
    return all;
}

HostBrowserWindows::Tab* HostBrowserWindows::find(const QString& id)
{
    return const_cast<Tab*>(std::as_const(*this).find(id));
}

const HostBrowserWindows::Tab* HostBrowserWindows::find(const QString& id) const
{
    // An id without a dot finds nothing; the host lookup done before that check only reads the
    // map.
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    const auto host = m_hosts.find(id.left(dot).toInt());
    if (dot < 0 || host == m_hosts.end())
        return nullptr;
    const auto found = host->second.tabs.constFind(id.mid(dot + 1).toLongLong());
    return found == host->second.tabs.cend() ? nullptr : &*found;
}

std::optional<BrowserWindow> HostBrowserWindows::window(const QString& id) const
{
    const Tab* tab = find(id);
    return tab ? std::optional(tab->window) : std::nullopt;
}

// The look came with the page's report: it is told at once, but never inside the caller's own call.
void HostBrowserWindows::examine(const QString& id, QObject* context, LookCallback done)
{
    const Tab* tab = find(id);
    const std::optional<BrowserWindowLook> look = tab ? std::optional(tab->look) : std::nullopt;
    // The look is taken now, and the callback is posted on context, so it never runs inside this
    // call and is skipped if context is destroyed first.
    QTimer::singleShot(0, context, [look, done = std::move(done)] { done(look); });
}

void HostBrowserWindows::close(const QString& id)
{
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    const int number = id.left(dot).toInt();
    if (dot < 0 || !find(id))
        return;
    Host& host = m_hosts.at(number);
    host.unsent += frameMessage(closeCommand(id.mid(dot + 1).toLongLong()));
    // More than 64 KiB of unread commands drops the host instead of growing the buffer.
    if (host.unsent.size() > MaxUnsentBytes)
        return drop(number, "it reads none of the program's commands");
    // Sends what it can now; the write notifier takes the rest.
    flush(number);
}

} // namespace zl::platform
