#pragma once

class QUrl;

namespace zl::platform {

// Opens a document or a web address with the desktop's default handler for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    virtual void open(const QUrl& address) = 0;
};

} // namespace zl::platform
