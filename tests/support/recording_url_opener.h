#pragma once

#include "platform/session/url_opener.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace zl::test {

// Records every address, and the window it was opened for, instead of opening it.
class RecordingUrlOpener final : public platform::UrlOpener {
public:
    void open(const QUrl& address, QWidget* owner) override
    {
        opened.append(address);
        owners.append(owner);
    }

    QList<QUrl> opened;
    QList<QPointer<QWidget>> owners; // one for each address, in the same order
};

} // namespace zl::test
