#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zl::platform {

// What the kernel's link dump does not carry: a readable name of the hardware or driver, the link
// speed and whether the device is wireless.
struct LinkIdentity {
    QString description;
    std::uint64_t speed = 0; // bits per second, 0 when unknown
    bool wireless = false;
    bool hardware = false; // a device of its own rather than a software link
};

// Looks each interface up once, in the device database (sysfs through libudev, and the udev hardware
// database for vendor and model names, open only during the look-up), and keeps the answer while the interface keeps its index,
// name and carrier: a new carrier may come with a new speed.
class LinkIdentities {
public:
    LinkIdentities();
    ~LinkIdentities();
    LinkIdentities(const LinkIdentities&) = delete;
    LinkIdentities& operator=(const LinkIdentities&) = delete;

    const LinkIdentity& identify(std::uint32_t index, std::string_view name, bool carrier, std::string_view kind,
                                 std::uint16_t hardwareType);

    // Forgets the interfaces that were not identified since the previous call.
    void forgetUnseen();

private:
    struct Entry {
        std::uint32_t index = 0;
        std::string name;
        bool carrier = false;
        bool seen = true;
        LinkIdentity identity;
    };
    struct Udev;

    LinkIdentity lookUp(std::uint32_t index, const std::string& name, std::string_view kind,
                        std::uint16_t hardwareType) const;

    std::unique_ptr<Udev> m_udev;
    std::vector<Entry> m_entries;
};

// A readable description when the device database names no hardware and no driver.
QString fallbackDescription(std::string_view name, std::string_view kind, std::uint16_t hardwareType);

} // namespace zl::platform
