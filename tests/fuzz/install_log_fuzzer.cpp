// The installation's log that the uninstaller works from: every entry it takes is a plain absolute path.

#include "platform/uninstall/install_log.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto log = zl::platform::uninstall::parseInstallLog(text);
    for (const auto& file : log.files) {
        const std::string path = file.string();
        if (!file.is_absolute() || path.ends_with('/') || path.find("//") != std::string::npos ||
            path.find('\n') != std::string::npos || file.lexically_normal() != file)
            std::abort();
    }
    return 0;
}
