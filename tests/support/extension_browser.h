#pragma once

#include "support/process_group.h"

#include <QStringList>
#include <QTemporaryDir>

namespace zl::test {

// An extension to load: its folder, and for Firefox its zip file, named after the pop-up blocker's ID.
struct BrowserExtension {
    QString folder = ZEPHLANE_EXTENSION_FOLDER;
    QString zip = ZEPHLANE_EXTENSION_XPI;
};

// A real browser without a screen, with a fresh profile holding the pop-up blocker's extension (or another
// one given as its folder and, for Firefox, its zip file named after the same ID) and the build tree's native
// host manifest, its runtime folder (where the host looks for the program's channel)
// a given one. With a proxy port, every host but this machine is reached through that proxy. It opens the
// start address; the whole browser ends with the object, before its profile goes.
class ExtensionBrowser {
public:
    enum class Kind { Chromium, Firefox };

    static const char* name(Kind kind) { return kind == Kind::Chromium ? "Chromium" : "Firefox"; }
    static bool isInstalled(Kind kind);

    ExtensionBrowser(Kind kind, const QString& runtimeFolder, const QString& startAddress, quint16 proxyPort = 0,
                     const BrowserExtension& extension = {});
    ~ExtensionBrowser();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The end of what the browser wrote on its standard error, to tell why it showed nothing.
    QByteArray logTail() const;

private:
    void startChromium(const QString& runtimeFolder, const QString& startAddress, quint16 proxyPort,
                       const QString& extension);
    void startFirefox(const QString& runtimeFolder, const QString& startAddress, quint16 proxyPort,
                      const QString& extension);

    QTemporaryDir m_home;
    GroupProcess m_process;
};

} // namespace zl::test
