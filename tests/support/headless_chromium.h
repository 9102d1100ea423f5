#pragma once

#include "support/process_group.h"

#include <QStringList>
#include <QTemporaryDir>

namespace zl::test {

// Chromium without a screen, with a fresh profile and a debugging port of its own on 127.0.0.1, ended with the
// object: the whole browser, helpers included, before its profile goes. Unless a port is given, the browser chooses
// its own, so parallel tests never collide.
class HeadlessChromium {
public:
    static constexpr const char* Program = "/usr/bin/chromium";

    // Starts the browser with extra switches (for example host name rules) and waits for its port;
    // port() stays 0 when it does not come up.
    explicit HeadlessChromium(const QStringList& extraArguments = {}, quint16 port = 0);
    ~HeadlessChromium();

    static bool isInstalled();
    quint16 port() const { return m_port; }

private:
    quint16 portFromProfile() const;
    static bool answers(quint16 port);

    QTemporaryDir m_profile;
    QTemporaryDir m_temporary; // the browser's temporary files
    GroupProcess m_process;
    quint16 m_port = 0;
};

} // namespace zl::test
