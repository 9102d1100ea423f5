/*
 * Counts TCP sockets from the sockstat and sockstat6 tallies in a given folder, adding IPv4
 * in-use, IPv6 in-use and time-wait counts. A missing file or field makes the whole count unknown.
 */
#include "platform/socket_summary.h"

#include <QFile>
#include <charconv>

namespace zl::platform {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty text, which tallyValue then reports as no value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SocketSummary::SocketSummary(const QString& folder) : m_folder(folder)
{
}

std::optional<std::uint64_t> SocketSummary::tcpSockets() const
{
    const QByteArray ipv4 = readAll(m_folder + "/sockstat");
    const QByteArray ipv6 = readAll(m_folder + "/sockstat6");
    const auto inUse4 = tallyValue(ipv4, "TCP", "inuse");
    const auto inUse6 = tallyValue(ipv6, "TCP6", "inuse");
    // Sockets in TIME_WAIT, of both families, are only in the IPv4 file's tally.
    const auto timeWait = tallyValue(ipv4, "TCP", "tw");
    if (!inUse4 || !inUse6 || !timeWait)
        return std::nullopt;
    // For example, TCP inuse 3, TCP6 inuse 2 and tw 1 give 6.
    return *inUse4 + *inUse6 + *timeWait;
}

std::optional<std::uint64_t> SocketSummary::tallyValue(QByteArrayView text, QByteArrayView protocol,
                                                       QByteArrayView name)
{
    // Lines such as "TCP: inuse 3 orphan 0 tw 1 alloc 9 mem 56".
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // simplified collapses runs of whitespace, so the fields split cleanly on single blanks.
        const QList<QByteArray> fields = text.sliced(start, end - start).toByteArray().simplified().split(' ');
        if (!fields.isEmpty() && fields.front() == protocol.toByteArray() + ':') {
            // Fields after the protocol come as name and value pairs; a trailing name with no
            // value is not looked at.
            for (qsizetype i = 1; i + 1 < fields.size(); i += 2) {
                if (fields[i] != name)
                    continue;
                std::uint64_t value = 0;
                const QByteArray& digits = fields[i + 1];
                const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                // A value that is not wholly digits fails the lookup instead of falling through to
                // a later line.
                if (error != std::errc() || stop != digits.data() + digits.size())
                    return std::nullopt;
                return value;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace zl::platform
