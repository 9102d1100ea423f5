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
    // The committed address, empty until the first page commits; "about:blank" for a window that stays on
    // its empty starting page (or on what its opener wrote there). Cut to a bounded length.
    QString address;
    // Another window opened it with access to it, as the page's own window.opener tells, even when that
    // opener has closed since.
    bool hasOpener = false;
    int commits = 0; // addresses committed so far: a judgement made on an earlier one is stale
};

// How a window looks, read on demand.
struct BrowserWindowLook {
    QString mimeType;            // of the shown document
    std::optional<bool> toolbar; // whether its window shows a toolbar; nothing when the browser did not say
};

// The open browser windows of the desktop: watched while started, each committed address reported as it
// arrives, and a window opened by another that stays on its empty starting page reported once its first
// load has finished. Nothing runs while stopped.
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
    // A browser has connected or gone: isConnected() may say otherwise now.
    void connectionChanged();
};

} // namespace zl::platform
