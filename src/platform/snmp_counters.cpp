/*
 * Parses the kernel's SNMP statistics table, where each section is a header line of counter names
 * followed by a value line with the same section prefix. The result is a set of records, each
 * holding names and 64-bit values. SnmpCounters copies the text it is given, and the section names
 * and counter names in its records are views into that copy. SnmpFile keeps the file open and
 * rereads it from offset zero on every read.
 */
#include "platform/snmp_counters.h"

#include <QFile>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zl::platform {

namespace {

std::optional<std::uint64_t> parseField(QByteArrayView text)
{
    // A leading minus is parsed as a magnitude and then negated modulo 2^64. For example, "-1"
    // gives 1, then ~1+1 = 18446744073709551615, which signedCounter reads back as -1.
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Rejects an empty field, a "-" on its own, and trailing non-digits such as "12a".
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return negative ? ~value + 1 : value;
}

// "Tcp: a b c" into its section name and fields.
bool splitLine(QByteArrayView line, QByteArrayView& section, std::vector<QByteArrayView>& fields)
{
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or one that starts with a colon, has no section name.
    if (colon <= 0)
        return false;
    section = line.first(colon);
    fields.clear();
    qsizetype at = colon + 1;
    while (at < line.size()) {
        // Runs of blanks separate fields, so "Tcp:  1 2" gives the fields "1" and "2".
        while (at < line.size() && line[at] == ' ')
            ++at;
        qsizetype end = at;
        while (end < line.size() && line[end] != ' ')
            ++end;
        if (end > at)
            fields.push_back(line.sliced(at, end - at));
        at = end;
    }
    return true;
}

} // namespace

std::optional<std::uint64_t> SnmpRecord::counter(QByteArrayView name) const
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return values[i];
    }
    return std::nullopt;
}

std::optional<SnmpCounters> SnmpCounters::parse(QByteArrayView original)
{
    SnmpCounters counters;
    counters.m_text = original.toByteArray();
    const QByteArrayView text(counters.m_text);
    std::vector<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines.push_back(text.sliced(start, end - start));
        start = end + 1;
    }
    // Empty lines are skipped above, and the rest must pair up as header and value lines; an odd
    // count cannot be paired.
    if (lines.empty() || lines.size() % 2 != 0)
        return std::nullopt;

    std::vector<QByteArrayView> names;
    std::vector<QByteArrayView> values;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        QByteArrayView headerSection;
        QByteArrayView valueSection;
        // The value line must carry the same section name and as many fields as the header;
        // otherwise the whole parse fails instead of returning partial records.
        if (!splitLine(lines[i], headerSection, names) || !splitLine(lines[i + 1], valueSection, values) ||
            headerSection != valueSection || names.size() != values.size())
            return std::nullopt;
        // names is copied into the record, because splitLine clears and reuses both vectors for
        // the next pair.
        SnmpRecord record{headerSection, names, {}};
        record.values.reserve(values.size());
        for (const QByteArrayView field : values) {
            const std::optional<std::uint64_t> value = parseField(field);
            if (!value)
                return std::nullopt;
            record.values.push_back(*value);
        }
        counters.m_records.push_back(std::move(record));
    }
    return counters;
}

const SnmpRecord* SnmpCounters::record(QByteArrayView section) const
{
    for (const SnmpRecord& record : m_records) {
        // If a section appears twice, the first record wins.
        if (record.section == section)
            return &record;
    }
    return nullptr;
}

std::optional<std::uint64_t> SnmpCounters::counter(QByteArrayView section, QByteArrayView name) const
{
    const SnmpRecord* found = record(section);
    return found ? found->counter(name) : std::nullopt;
}

std::optional<std::int64_t> SnmpCounters::signedCounter(QByteArrayView section, QByteArrayView name) const
{
    const std::optional<std::uint64_t> value = counter(section, name);
    if (!value)
        return std::nullopt;
    // Reinterprets the two's-complement bits stored by parseField.
    return static_cast<std::int64_t>(*value);
}

SnmpFile::SnmpFile(const QString& path) : m_path(QFile::encodeName(path))
{
    m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
}

SnmpFile::~SnmpFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<SnmpCounters> SnmpFile::read()
{
    if (m_fd < 0)
        return std::nullopt;
    // The kernel writes the whole table in one go; pread from the start reads it afresh.
    if (m_buffer.size() < 8192)
        m_buffer.resize(8192);
    // Each pread reads at offset filled, so the descriptor's position never moves and every call
    // starts again from the start of the file.
    qsizetype filled = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd, m_buffer.data() + filled, m_buffer.size() - filled, filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
        // A full buffer may mean more data is waiting, so the buffer doubles and reading goes on
        // until pread returns 0.
        if (filled == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
    }
    return SnmpCounters::parse(QByteArrayView(m_buffer.constData(), filled));
}

} // namespace zl::platform
