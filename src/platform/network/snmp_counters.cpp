/*
 * Parses the kernel's /proc/net/snmp text, where each protocol is a header line of counter names
 * followed by a line of values with the same section prefix. SnmpFile keeps one descriptor and
 * rereads the whole file from offset 0 into a reused buffer. read() passes that text to
 * SnmpCounters::parse, which copies it and builds records whose views point into the copy.
 * readSection() passes it to sectionCounters, which scans for one section and fills only the
 * requested names. SnmpIpCounters reads the two Ip counters through readSection.
 */
#include "platform/network/snmp_counters.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zl::platform {

namespace {

// Only a whole field of decimal digits is accepted, with an optional leading minus. A negative
// value comes back in two's complement, so "-1" gives 2^64 - 1, while "-", an empty field or "12x"
// give nothing.
std::optional<std::uint64_t> parseField(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return negative ? ~value + 1 : value;
}

// The non-empty lines of a text, one after the other.
class Lines {
public:
    explicit Lines(QByteArrayView text) : m_text(text) {}

    // Each call gives the next line without its '\n' and skips empty lines. A last line without a
    // newline is still returned, after which m_at is past the end and the loop stops.
    std::optional<QByteArrayView> next()
    {
        while (m_at < m_text.size()) {
            qsizetype end = m_text.indexOf('\n', m_at);
            if (end < 0)
                end = m_text.size();
            const QByteArrayView line = m_text.sliced(m_at, end - m_at);
            m_at = end + 1;
            if (!line.isEmpty())
                return line;
        }
        return std::nullopt;
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// The space-separated fields of a line after its section name, one after the other.
class Fields {
public:
    explicit Fields(QByteArrayView text) : m_text(text) {}

    // Splits on spaces only, so a tab stays inside a field; leading and repeated spaces are
    // skipped, and nothing comes back once only spaces remain.
    std::optional<QByteArrayView> next()
    {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
        if (m_at == m_text.size())
            return std::nullopt;
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != ' ')
            ++m_at;
        return m_text.sliced(start, m_at - start);
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// The section name of "Tcp: a b c" and the text of its fields; false without a section name.
bool splitSection(QByteArrayView line, QByteArrayView& section, QByteArrayView& fields)
{
    const qsizetype colon = line.indexOf(':');
    // A colon at index 0 would give an empty section name, so it is refused like a line without a
    // colon.
    if (colon <= 0)
        return false;
    section = line.first(colon);
    fields = line.sliced(colon + 1);
    return true;
}

// "Tcp: a b c" into its section name and fields.
bool splitLine(QByteArrayView line, QByteArrayView& section, std::vector<QByteArrayView>& fields)
{
    QByteArrayView text;
    if (!splitSection(line, section, text))
        return false;
    fields.clear();
    Fields walk(text);
    while (const std::optional<QByteArrayView> field = walk.next())
        fields.push_back(*field);
    return true;
}

// The named values of one header and value line pair, the first of each name, checked as parse() checks a
// pair; false when the pair is malformed.
bool readPair(QByteArrayView header, QByteArrayView valueLine, QByteArrayView section,
              std::span<const QByteArrayView> names, std::span<std::optional<std::uint64_t>> values)
{
    QByteArrayView headerSection, headerFields, valueSection, valueFields;
    if (!splitSection(header, headerSection, headerFields) || !splitSection(valueLine, valueSection, valueFields) ||
        headerSection != section || valueSection != section)
        return false;
    Fields nameWalk(headerFields);
    Fields valueWalk(valueFields);
    // Names and values are walked in step. The pair is malformed when one line runs out before the
    // other, or when any value, wanted or not, is not a number; parse() rejects the same pairs.
    for (;;) {
        const std::optional<QByteArrayView> name = nameWalk.next();
        const std::optional<QByteArrayView> field = valueWalk.next();
        if (!name || !field)
            return !name && !field;
        const std::optional<std::uint64_t> value = parseField(*field);
        if (!value)
            return false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Filling only an empty slot keeps the first field of a repeated name, the same one
            // SnmpRecord::counter returns.
            if (!values[i] && names[i] == *name)
                values[i] = value;
        }
    }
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
    // The lines are cut from this copy, so the views stored in the records do not depend on the
    // caller's text.
    counters.m_text = original.toByteArray();
    Lines lines{QByteArrayView(counters.m_text)};
    std::vector<QByteArrayView> names;
    std::vector<QByteArrayView> values;
    while (const std::optional<QByteArrayView> header = lines.next()) {
        // Lines are taken two at a time. An odd count of non-empty lines, a section differing
        // between the two lines, or unequal name and value counts reject the whole text; "Ip: a b"
        // followed by "Ip: 1" fails on the counts.
        const std::optional<QByteArrayView> valueLine = lines.next();
        QByteArrayView headerSection;
        QByteArrayView valueSection;
        if (!valueLine || !splitLine(*header, headerSection, names) || !splitLine(*valueLine, valueSection, values) ||
            headerSection != valueSection || names.size() != values.size())
            return std::nullopt;
        // names is copied into the record because splitLine refills the same vector for the next
        // pair.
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
    // Empty text, or text of empty lines only, yields no records and so parses to nothing.
    if (counters.m_records.empty())
        return std::nullopt;
    return counters;
}

bool SnmpCounters::sectionCounters(QByteArrayView text, QByteArrayView section, std::span<const QByteArrayView> names,
                                   std::span<std::optional<std::uint64_t>> values)
{
    std::fill(values.begin(), values.end(), std::nullopt);
    Lines lines(text);
    while (const std::optional<QByteArrayView> header = lines.next()) {
        const std::optional<QByteArrayView> valueLine = lines.next();
        if (!valueLine)
            return false;
        QByteArrayView headerSection, fields;
        // Pairs of other sections are skipped without checking their fields; only the first pair
        // of the wanted section decides the result.
        if (!splitSection(*header, headerSection, fields) || headerSection != section)
            continue;
        if (readPair(*header, *valueLine, section, names, values))
            return true;
        // readPair may have filled some values before finding the fault.
        std::fill(values.begin(), values.end(), std::nullopt);
        return false;
    }
    return false;
}

const SnmpRecord* SnmpCounters::record(QByteArrayView section) const
{
    for (const SnmpRecord& record : m_records) {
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
    // The cast turns the stored two's complement back: 2^64 - 1, read from "-1", gives -1.
    return static_cast<std::int64_t>(*value);
}

SnmpFile::SnmpFile(const QString& path) : m_path(QFile::encodeName(path))
{
    // A failed open leaves m_fd at -1, and every later read then gives nothing.
    m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
}

SnmpFile::~SnmpFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArrayView> SnmpFile::readText()
{
    if (m_fd < 0)
        return std::nullopt;
    if (m_buffer.size() < 8192)
        m_buffer.resize(8192);
    for (;;) {
        // The kernel writes the whole table in one read from the start; a read that fills the buffer may
        // have been cut short, and is made again into a larger one.
        const ssize_t got = ::pread(m_fd, m_buffer.data(), m_buffer.size(), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // Example: a 9000-byte table fills the first 8192-byte read, the buffer doubles to 16384,
        // and the next read returns 9000 bytes. The view points into m_buffer and holds only until
        // the next read.
        if (got < m_buffer.size())
            return QByteArrayView(m_buffer.constData(), got);
        m_buffer.resize(m_buffer.size() * 2);
    }
}

std::optional<SnmpCounters> SnmpFile::read()
{
    const std::optional<QByteArrayView> text = readText();
    // parse copies the text, so the counters returned outlive later reads into the buffer.
    return text ? SnmpCounters::parse(*text) : std::nullopt;
}

bool SnmpFile::readSection(QByteArrayView section, std::span<const QByteArrayView> names,
                           std::span<std::optional<std::uint64_t>> values)
{
    const std::optional<QByteArrayView> text = readText();
    if (!text) {
        std::fill(values.begin(), values.end(), std::nullopt);
        return false;
    }
    return SnmpCounters::sectionCounters(*text, section, names, values);
}

std::optional<IpPacketCounts> SnmpIpCounters::read()
{
    static constexpr QByteArrayView Names[] = {"InReceives", "OutRequests"};
    std::optional<std::uint64_t> values[std::size(Names)];
    // Its result is not needed: on failure both values are nothing, and the check below also
    // catches a section lacking one of the names.
    m_file.readSection("Ip", Names, values);
    if (!values[0] || !values[1])
        return std::nullopt;
    return IpPacketCounts{*values[0], *values[1]};
}

} // namespace zl::platform
