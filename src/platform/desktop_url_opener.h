#pragma once

#include "platform/url_opener.h"

namespace zl::platform {

// Hands the address to the desktop's handler through Qt, which starts xdg-open (or the desktop portal) as a
// process of its own with the address as one argument: no shell ever reads it.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& address) override;
};

} // namespace zl::platform
