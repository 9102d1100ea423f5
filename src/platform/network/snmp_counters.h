#pragma once

#include "platform/network/ip_counters.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zl::platform {

// One protocol's line pair of /proc/net/snmp ("Tcp: RtoAlgorithm RtoMin ..." then its values). The
// names point into the text their SnmpCounters keeps.
struct SnmpRecord {
    QByteArrayView section;
    std::vector<QByteArrayView> names;
    // As the kernel prints them; a negative field (Tcp MaxConn is -1) is kept in two's complement.
    std::vector<std::uint64_t> values;

    std::optional<std::uint64_t> counter(QByteArrayView name) const;
};

// The kernel's protocol counters, in the order the kernel lists them.
class SnmpCounters {
public:
    // Nothing when the text is not a list of header and value line pairs.
    static std::optional<SnmpCounters> parse(QByteArrayView text);
    // The named counters of the section's first line pair, taken straight from the text: each value is what
    // counter(section, name) of the parsed text gives, without building the records. Only that pair is
    // checked, as parse() checks it; false, with every value nothing, when it is missing or malformed.
    static bool sectionCounters(QByteArrayView text, QByteArrayView section, std::span<const QByteArrayView> names,
                                std::span<std::optional<std::uint64_t>> values);

    const std::vector<SnmpRecord>& records() const { return m_records; }
    const SnmpRecord* record(QByteArrayView section) const;
    std::optional<std::uint64_t> counter(QByteArrayView section, QByteArrayView name) const;
    // For the fields that are signed by definition.
    std::optional<std::int64_t> signedCounter(QByteArrayView section, QByteArrayView name) const;

private:
    // Read once per second by the traffic tick and four times a second by the statistics window: the
    // records point into one copy of the text instead of holding a string for each of ~150 names.
    // Copies share that text unchanged, so the views stay valid in every copy.
    QByteArray m_text;
    std::vector<SnmpRecord> m_records;
};

// /proc/net/snmp, opened once and read again from its start on every read.
class SnmpFile {
public:
    explicit SnmpFile(const QString& path = QStringLiteral("/proc/net/snmp"));
    ~SnmpFile();
    SnmpFile(const SnmpFile&) = delete;
    SnmpFile& operator=(const SnmpFile&) = delete;

    // Nothing when the file cannot be opened, read or parsed.
    std::optional<SnmpCounters> read();

    // Only the named counters of one section (sectionCounters), for a reader that needs a few of them every
    // second; false, with every value nothing, when the file cannot be read or the section is not there.
    bool readSection(QByteArrayView section, std::span<const QByteArrayView> names,
                     std::span<std::optional<std::uint64_t>> values);

private:
    // The whole file into m_buffer; nothing when it cannot be read.
    std::optional<QByteArrayView> readText();

    QByteArray m_path;
    int m_fd = -1;
    QByteArray m_buffer;
};

// The IP counters from the "Ip" section of /proc/net/snmp, the file kept open.
class SnmpIpCounters final : public IpCounters {
public:
    explicit SnmpIpCounters(const QString& path = QStringLiteral("/proc/net/snmp")) : m_file(path) {}

    std::optional<IpPacketCounts> read() override;

private:
    SnmpFile m_file;
};

} // namespace zl::platform
