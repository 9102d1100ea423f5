#pragma once

#include "platform/session/url_opener.h"

namespace zl::platform {

// Hands the address to the desktop's handler through Qt, which starts xdg-open (or the desktop portal) as a
// process of its own with the address as one argument: no shell ever reads it.
class DesktopUrlOpener final : public UrlOpener {
public:
    // The handler opens a window of its own, so the owner has no part in it.
    void open(const QUrl& address, QWidget* owner) override;
};

} // namespace zl::platform
