// InterfaceReader: the interface table read anew on each call, with its byte sums.

#include "traffic/interface_reader.h"

namespace zl::traffic {

namespace {
// At most 8 bytes are shown, so the 24-character buffer below holds the longest text, which is 23
// characters.
constexpr std::size_t MaxAddressBytes = 8;
} // namespace

QString AdapterAddressText(std::span<const std::uint8_t> bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    char16_t text[MaxAddressBytes * 3];
    std::size_t length = 0;
    for (std::uint8_t byte : bytes.first(std::min(bytes.size(), MaxAddressBytes))) {
        if (length > 0)
            text[length++] = u'-';
        // Only bytes 1 to 15 lose their high digit: 0x0A reads "A", 0x00 reads "00", 0x1F reads
        // "1F".
        if (byte == 0 || byte >= 16)
            text[length++] = static_cast<char16_t>(Hex[byte >> 4]);
        text[length++] = static_cast<char16_t>(Hex[byte & 15]);
    }
    return QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(length));
}

InterfaceReader::InterfaceReader(platform::InterfaceTable& table) : m_table(table) {}

std::uint32_t InterfaceReader::defaultRouteInterface()
{
    const std::uint32_t ipv4 = m_table.DefaultRouteInterface(platform::AddressFamily::IPv4);
    // IPv6 is asked only when IPv4 reports no default route.
    return ipv4 != 0 ? ipv4 : m_table.DefaultRouteInterface(platform::AddressFamily::IPv6);
}

platform::TableRead InterfaceReader::read()
{
    m_bytesReceived = 0;
    m_bytesSent = 0;
    const platform::TableRead result = m_table.GetIfTable(m_rows);
    // A failed read empties the rows, so rows() and both sums describe an empty table.
    if (result != platform::TableRead::Ok)
        m_rows.clear();
    for (const platform::InterfaceRow& row : m_rows) {
        // Every row counts, including loopback and interfaces that are down.
        m_bytesReceived += row.inOctets;
        m_bytesSent += row.outOctets;
    }
    return result;
}

} // namespace zl::traffic
