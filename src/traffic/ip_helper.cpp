// IpHelper: the interface table read anew on each call, with its byte sums.

#include "traffic/ip_helper.h"

#include "platform/session/message_boxes.h"
#include "stores/program_names.h"

namespace zl::traffic {

namespace {
// The cap that sizes the address buffer: 8 bytes need 8 pairs of digits and 7 dashes.
constexpr std::size_t MaxAddressBytes = 8;
} // namespace

QString AdapterAddressText(std::span<const std::uint8_t> bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Built in place: the table is read every second, one text per row each time.
    char16_t text[MaxAddressBytes * 3];
    std::size_t length = 0;
    for (std::uint8_t byte : bytes.first(std::min(bytes.size(), MaxAddressBytes))) {
        if (length > 0)
            text[length++] = u'-';
        // A byte from 1 to 15 is one digit, so 0x05 reads "5" while 0x00 reads "00".
        if (byte == 0 || byte >= 16)
            text[length++] = static_cast<char16_t>(Hex[byte >> 4]);
        text[length++] = static_cast<char16_t>(Hex[byte & 15]);
    }
    return QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(length));
}

IpHelper::IpHelper(platform::InterfaceTable& table, platform::MessageBoxes& messages)
    : m_table(table), m_messages(messages)
{
}

std::shared_ptr<NetworkInterfaces> IpHelper::Interfaces()
{
    // A new collection on each call: a holder of the earlier pointer keeps its rows, and
    // LoadInterfaces fills only this one.
    m_interfaces = std::make_shared<NetworkInterfaces>();
    LoadInterfaces();
    return m_interfaces;
}

void IpHelper::setInterfaces(std::shared_ptr<NetworkInterfaces> interfaces)
{
    m_interfaces = std::move(interfaces);
}

std::uint32_t IpHelper::DefaultRouteInterface()
{
    const std::uint32_t ipv4 = m_table.DefaultRouteInterface(platform::AddressFamily::IPv4);
    // IPv6 is asked only when IPv4 reports no default route.
    return ipv4 != 0 ? ipv4 : m_table.DefaultRouteInterface(platform::AddressFamily::IPv6);
}

void IpHelper::LoadInterfaces()
{
    // The sums restart before the read, so a failed or unsupported read leaves them zero and the
    // new collection empty.
    m_bytesReceived = 0;
    m_bytesSent = 0;
    const platform::TableRead result = m_table.GetIfTable(m_rows);
    // Unsupported returns with no rows; the warning below goes out at most once per IpHelper.
    if (result == platform::TableRead::NotSupported) {
        // Said once: the table is read every second, and a box each time would bury the desktop.
        if (!m_toldNotSupported) {
            m_toldNotSupported = true;
            m_messages.warn(stores::ProgramTitle, QStringLiteral("IP Helper is not supported by this system."));
        }
        return;
    }
    // Any other failure returns without a message.
    if (result != platform::TableRead::Ok)
        return;
    for (const platform::InterfaceRow& row : m_rows) {
        // Add gives a reference to a default entry that the lines below fill; LastChange keeps its
        // default of 0.
        NetworkInterface& item = m_interfaces->Add({});
        item.InterfaceDescription = row.description;
        // Hyphenated hexadecimal of at most the first 8 address bytes.
        item.AdapterAddress = AdapterAddressText(row.physicalAddress);
        // Index, type, the two statuses and MTU are cast to the record's signed 32-bit fields;
        // speed and counters stay 64-bit.
        item.InterfaceIndex = static_cast<std::int32_t>(row.index);
        item.InterfaceType = static_cast<std::int32_t>(row.type);
        item.Speed = row.speed;
        item.Hardware = row.hardware;
        item.AdminStatus = static_cast<std::int32_t>(row.adminStatus);
        item.OperationalStatus = static_cast<std::int32_t>(row.operStatus);
        item.MaximumTransmissionUnit = static_cast<std::int32_t>(row.mtu);
        item.OctetsReceived = row.inOctets;
        item.UnicastPacketsReceived = row.inUcastPkts;
        item.NonunicastPacketsReceived = row.inNUcastPkts;
        item.DiscardedIncomingPackets = row.inDiscards;
        item.IncomingErrors = row.inErrors;
        item.UnknownProtocolPackets = row.inUnknownProtos;
        item.OctetsSent = row.outOctets;
        item.UnicastPacketsSent = row.outUcastPkts;
        item.NonunicastPacketsSent = row.outNUcastPkts;
        item.DiscardedOutgoingPackets = row.outDiscards;
        item.OutgoingErrors = row.outErrors;
        item.OutputQueueLength = row.outQLen;
        item.InterfaceName = row.name;
        // The sums take every row, including loopback and interfaces that are down.
        m_bytesReceived += row.inOctets;
        m_bytesSent += row.outOctets;
    }
}

} // namespace zl::traffic
