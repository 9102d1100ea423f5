#include "platform/network/socket_summary.h"

#include <QFile>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace zl::platform {

namespace {

// The tally is a few lines; one read from the start takes it whole. Empty when it cannot be read or
// does not fit.
QByteArrayView readTally(int fd, char (&buffer)[1024])
{
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, buffer, sizeof buffer, 0);
    return got > 0 && got < static_cast<ssize_t>(sizeof buffer) ? QByteArrayView(buffer, got) : QByteArrayView();
}

// The next blank-separated word of text from at, or an empty view at the end of the line.
QByteArrayView nextWord(QByteArrayView line, qsizetype& at)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    const qsizetype start = at;
    while (at < line.size() && line[at] != ' ')
        ++at;
    return line.sliced(start, at - start);
}

} // namespace

SocketSummary::SocketSummary(const QString& folder)
    : m_ipv4(::open(QFile::encodeName(folder + "/sockstat").constData(), O_RDONLY | O_CLOEXEC)),
      m_ipv6(::open(QFile::encodeName(folder + "/sockstat6").constData(), O_RDONLY | O_CLOEXEC))
{
}

SocketSummary::~SocketSummary()
{
    for (int fd : {m_ipv4, m_ipv6}) {
        if (fd >= 0)
            ::close(fd);
    }
}

SocketSummary::Counts SocketSummary::read()
{
    char ipv4Buffer[1024];
    char ipv6Buffer[1024];
    const QByteArrayView ipv4 = readTally(m_ipv4, ipv4Buffer);
    const QByteArrayView ipv6 = readTally(m_ipv6, ipv6Buffer);
    Counts counts;
    const auto inUse4 = tallyValue(ipv4, "TCP", "inuse");
    const auto inUse6 = tallyValue(ipv6, "TCP6", "inuse");
    // Sockets in TIME_WAIT, of both families, are only in the IPv4 file's tally.
    const auto timeWait = tallyValue(ipv4, "TCP", "tw");
    if (inUse4 && inUse6 && timeWait)
        counts.tcpSockets = *inUse4 + *inUse6 + *timeWait;
    // A UDP socket is in use from the moment it has a port until it closes or gives the port up.
    counts.udpSockets = tallyValue(ipv4, "UDP", "inuse");
    return counts;
}

std::optional<std::uint64_t> SocketSummary::tallyValue(QByteArrayView text, QByteArrayView protocol,
                                                       QByteArrayView name)
{
    // Lines such as "TCP: inuse 3 orphan 0 tw 1 alloc 9 mem 56".
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        qsizetype at = 0;
        const QByteArrayView head = nextWord(line, at);
        if (!head.endsWith(':') || head.chopped(1) != protocol)
            continue;
        for (QByteArrayView word = nextWord(line, at); !word.isEmpty(); word = nextWord(line, at)) {
            const QByteArrayView digits = nextWord(line, at);
            if (word != name)
                continue;
            std::uint64_t value = 0;
            const char* stop = digits.data() + digits.size();
            const auto [last, error] = std::from_chars(digits.data(), stop, value);
            if (digits.isEmpty() || error != std::errc() || last != stop)
                return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

} // namespace zl::platform
