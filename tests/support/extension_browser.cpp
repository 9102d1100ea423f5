/*
 * Builds a temporary home folder, copies the native host manifest and the extension into a fresh
 * profile for the chosen browser, and starts the browser headless in its own process group, with
 * its error output logged in that folder. If a copy or write fails, either start function returns
 * before starting anything, which isRunning() then shows. logTail reads the log back. The
 * destructor sends SIGTERM to the group.
 */
#include "support/extension_browser.h"

#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zl::test {

namespace {

constexpr const char* ChromiumProgram = "/usr/bin/chromium";
constexpr const char* FirefoxProgram = "/usr/bin/firefox-esr";

bool copyManifest(const QString& browser, const QString& folder)
{
    // The manifest keeps its file name; the source file is picked per browser from the build
    // tree's manifest folder.
    const QString name = QStringLiteral(ZEPHLANE_HOST_NAME ".json");
    return QDir().mkpath(folder) &&
           QFile::copy(QStringLiteral(ZEPHLANE_HOST_MANIFESTS "/%1/").arg(browser) + name, folder + "/" + name);
}

// Chromium holds back the navigations its extensions' content scripts might run in until those scripts are
// loaded, and now and then a navigation held back during start-up is never let go: the browser shows nothing.
// A data: page, which no content script matches, goes to the start address a moment after the browser is up.
QString deferredStart(const QString& startAddress)
{
    return QStringLiteral("data:text/html,<script>setTimeout(() => location.href = '%1', 1000)</script>")
        .arg(startAddress);
}

} // namespace

bool ExtensionBrowser::isInstalled(Kind kind)
{
    // This only checks that the fixed program path is executable.
    return QFileInfo(kind == Kind::Chromium ? ChromiumProgram : FirefoxProgram).isExecutable();
}

ExtensionBrowser::ExtensionBrowser(Kind kind, const QString& runtimeFolder, const QString& startAddress,
                                   quint16 proxyPort, const BrowserExtension& extension)
{
    // The redirections are set before either start function runs, so they apply to whichever
    // browser starts.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_home.filePath("browser.log"));
    if (kind == Kind::Chromium)
        startChromium(runtimeFolder, startAddress, proxyPort, extension.folder);
    else
        startFirefox(runtimeFolder, startAddress, proxyPort, extension.zip);
    m_process.waitForStarted(10000);
}

void ExtensionBrowser::startChromium(const QString& runtimeFolder, const QString& startAddress, quint16 proxyPort,
                                     const QString& extension)
{
    const QString profile = m_home.filePath("profile");
    // The manifest goes into the profile's NativeMessagingHosts folder, where Chromium looks under
    // its user data directory.
    if (!copyManifest("chromium", profile + "/NativeMessagingHosts"))
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    environment.insert("TMPDIR", m_home.path());
    m_process.setProcessEnvironment(environment);
    // The browser's own blocker is off, as many users have it for some sites: test pages open windows
    // without a click.
    QStringList extra;
    // A port of 0 adds no proxy flag at all.
    if (proxyPort)
        extra << QStringLiteral("--proxy-server=http://127.0.0.1:%1").arg(proxyPort);
    // The fixed flags come first, then the optional proxy flag, and the data: page comes last as
    // the address to open.
    m_process.start(ChromiumProgram, QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                                 "--disable-background-networking", "--disable-component-update",
                                                 "--disable-sync", "--disable-popup-blocking",
                                                 "--user-data-dir=" + profile, "--load-extension=" + extension} +
                                         extra + QStringList{deferredStart(startAddress)});
}

void ExtensionBrowser::startFirefox(const QString& runtimeFolder, const QString& startAddress, quint16 proxyPort,
                                    const QString& extension)
{
    const QString profile = m_home.filePath("profile");
    QByteArray proxy;
    // When a port is given, the proxy preferences are appended to user.js after the fixed ones.
    if (proxyPort)
        proxy = "user_pref(\"network.proxy.type\", 1);\nuser_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
                "user_pref(\"network.proxy.http_port\", " +
                QByteArray::number(proxyPort) + ");\n";
    // The xpi is copied into the profile's extensions folder under the extension's id. The
    // manifest goes under this folder's .mozilla tree, which is found because HOME is set to this
    // folder below.
    if (!copyManifest("firefox", m_home.filePath(".mozilla/native-messaging-hosts")) ||
        !QDir().mkpath(profile + "/extensions") ||
        !QFile::copy(extension, profile + "/extensions/" ZEPHLANE_GECKO_ID ".xpi") ||
        !writeFile(profile + "/user.js", "user_pref(\"xpinstall.signatures.required\", false);\n"
                                         "user_pref(\"extensions.autoDisableScopes\", 0);\n"
                                         "user_pref(\"extensions.enabledScopes\", 15);\n"
                                         "user_pref(\"dom.disable_open_during_load\", false);\n"
                                         "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                         "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                                         "user_pref(\"app.update.enabled\", false);\n" +
                                             proxy))
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    // HOME and TMPDIR both point into the temporary folder, so the browser's home-based files and
    // temporary files stay there.
    environment.insert("HOME", m_home.path());
    environment.insert("TMPDIR", m_home.path());
    environment.insert("MOZ_HEADLESS", "1");
    m_process.setProcessEnvironment(environment);
    m_process.start(FirefoxProgram, QStringList{"--headless", "--no-remote", "--profile", profile, startAddress});
}

QByteArray ExtensionBrowser::logTail() const
{
    QFile log(m_home.filePath("browser.log"));
    // Returns only the last 4000 bytes, or all of a shorter log.
    return log.open(QIODevice::ReadOnly) ? log.readAll().right(4000) : QByteArray();
}

ExtensionBrowser::~ExtensionBrowser()
{
    // SIGTERM to the group lets the browser and its helper processes shut down before m_home is
    // removed.
    m_process.endGroup(SIGTERM);
}

} // namespace zl::test
