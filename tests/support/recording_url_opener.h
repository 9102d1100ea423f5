#pragma once

#include "platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace zl::test {

// Records every address instead of opening it.
class RecordingUrlOpener final : public platform::UrlOpener {
public:
    void open(const QUrl& address) override { opened.append(address); }

    QList<QUrl> opened;
};

} // namespace zl::test
