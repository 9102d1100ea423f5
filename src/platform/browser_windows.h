#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zl::platform {

// One open browser window (a page of the browser) as the browser last reported it.
struct BrowserWindow {
    QString id;
    QString address;        // the committed address, empty until the first page commits
    bool hasOpener = false; // another window opened it and can still reach it
};

// How a window looks, read on demand.
struct BrowserWindowLook {
    QString mimeType;               // of the shown document
    std::optional<int> frameHeight; // window height minus page height, in pixels; nothing when unknown
};

// The open browser windows of the desktop: watched while started, each committed address reported as it
// arrives. Nothing runs while stopped.
class BrowserWindows : public QObject {
    Q_OBJECT
public:
    using LookCallback = std::function<void(const std::optional<BrowserWindowLook>&)>;

    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    // Whether the browser is reachable right now.
    virtual bool isConnected() const = 0;

    virtual QList<BrowserWindow> windows() const = 0;
    virtual std::optional<BrowserWindow> window(const QString& id) const = 0;
    // Reads the window's look; the callback runs later, and only while the context object lives. It gets
    // nothing when the look cannot be read.
    virtual void examine(const QString& id, QObject* context, LookCallback done) = 0;
    virtual void close(const QString& id) = 0;

signals:
    void addressCommitted(const zl::platform::BrowserWindow& window);
};

} // namespace zl::platform
