#include "platform/network/link_identities.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <libudev.h>
#include <linux/if_arp.h>

namespace zl::platform {

struct LinkIdentities::Udev {
    udev* context = udev_new();

    ~Udev()
    {
        if (context)
            udev_unref(context);
    }
};

namespace {

struct DeviceRef {
    udev_device* device;
    ~DeviceRef()
    {
        if (device)
            udev_device_unref(device);
    }
};

std::uint64_t numberOf(const char* text)
{
    std::int64_t value = 0;
    if (!text)
        return 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    return (error == std::errc() && value > 0) ? static_cast<std::uint64_t>(value) : 0;
}

// The hardware database for one look-up. libudev maps the whole file (hwdb.bin, over 10 MB) and the pages a
// search touched stay resident as long as it is open, while interfaces are looked up only when they appear or
// their carrier changes: it is opened at the first device that has a modalias and closed after the look-up.
class HardwareDatabase {
public:
    explicit HardwareDatabase(udev* context) : m_context(context) {}
    ~HardwareDatabase()
    {
        if (m_hwdb)
            udev_hwdb_unref(m_hwdb);
    }
    HardwareDatabase(const HardwareDatabase&) = delete;
    HardwareDatabase& operator=(const HardwareDatabase&) = delete;

    // "Vendor Model" for a device's modalias, or empty.
    QString name(const char* modalias)
    {
        if (!modalias || !open())
            return {};
        QString vendor;
        QString model;
        udev_list_entry* entry = udev_hwdb_get_properties_list_entry(m_hwdb, modalias, 0);
        for (; entry; entry = udev_list_entry_get_next(entry)) {
            const char* key = udev_list_entry_get_name(entry);
            if (std::strcmp(key, "ID_VENDOR_FROM_DATABASE") == 0)
                vendor = QString::fromUtf8(udev_list_entry_get_value(entry));
            else if (std::strcmp(key, "ID_MODEL_FROM_DATABASE") == 0)
                model = QString::fromUtf8(udev_list_entry_get_value(entry));
        }
        if (model.isEmpty())
            return {};
        return vendor.isEmpty() ? model : vendor + ' ' + model;
    }

private:
    bool open()
    {
        if (!m_tried && m_context)
            m_hwdb = udev_hwdb_new(m_context); // absent without a built hardware database
        m_tried = true;
        return m_hwdb;
    }

    udev* m_context;
    udev_hwdb* m_hwdb = nullptr;
    bool m_tried = false;
};

} // namespace

QString fallbackDescription(std::string_view name, std::string_view kind, std::uint16_t hardwareType)
{
    if (!kind.empty())
        return QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())) + " interface";
    if (hardwareType == ARPHRD_LOOPBACK)
        return "Loopback interface";
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

LinkIdentities::LinkIdentities() : m_udev(std::make_unique<Udev>())
{
}

LinkIdentities::~LinkIdentities() = default;

const LinkIdentity& LinkIdentities::identify(std::uint32_t index, std::string_view name, bool carrier,
                                             std::string_view kind, std::uint16_t hardwareType)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& entry) { return entry.index == index && entry.name == name; });
    if (found == m_entries.end()) {
        m_entries.push_back({index, std::string(name), carrier, true, {}});
        found = std::prev(m_entries.end());
        found->identity = lookUp(index, found->name, kind, hardwareType);
    } else if (found->carrier != carrier) {
        found->carrier = carrier;
        found->identity = lookUp(index, found->name, kind, hardwareType);
    }
    found->seen = true;
    return found->identity;
}

void LinkIdentities::forgetUnseen()
{
    std::erase_if(m_entries, [](const Entry& entry) { return !entry.seen; });
    for (Entry& entry : m_entries)
        entry.seen = false;
}

LinkIdentity LinkIdentities::lookUp(std::uint32_t index, const std::string& name, std::string_view kind,
                                    std::uint16_t hardwareType) const
{
    LinkIdentity identity;
    const DeviceRef net{m_udev->context ? udev_device_new_from_subsystem_sysname(m_udev->context, "net", name.c_str())
                                        : nullptr};
    // The device folder shows the namespace sysfs was mounted in: a same-named interface of another
    // namespace has another index there.
    if (net.device && numberOf(udev_device_get_sysattr_value(net.device, "ifindex")) == index) {
        const char* devtype = udev_device_get_devtype(net.device);
        identity.wireless = devtype && std::strcmp(devtype, "wlan") == 0;
        // Software links (veth, bridges, tunnels) live under /devices/virtual; the speed they report is nominal.
        const char* path = udev_device_get_devpath(net.device);
        identity.hardware = path && std::strncmp(path, "/devices/virtual/", 17) != 0;
        identity.speed = numberOf(udev_device_get_sysattr_value(net.device, "speed")) * 1'000'000;
        QString driver;
        HardwareDatabase database(m_udev->context);
        for (udev_device* parent = udev_device_get_parent(net.device); parent;
             parent = udev_device_get_parent(parent)) {
            identity.description = database.name(udev_device_get_sysattr_value(parent, "modalias"));
            if (!identity.description.isEmpty())
                break;
            if (const char* name = udev_device_get_driver(parent); name && driver.isEmpty())
                driver = QString::fromUtf8(name);
        }
        if (identity.description.isEmpty())
            identity.description = driver;
    }
    if (identity.description.isEmpty())
        identity.description = fallbackDescription(name, kind, hardwareType);
    return identity;
}

} // namespace zl::platform
