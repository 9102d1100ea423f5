#pragma once

class QUrl;
class QWidget;

namespace zl::platform {

// Opens a document or a web address with the desktop's default handler for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // The owner is the window the request comes from (null for none).
    virtual void open(const QUrl& address, QWidget* owner) = 0;
};

} // namespace zl::platform
