/*
 * Tracks whether a StatusNotifierItem host is registered, by reading the watcher's
 * IsStatusNotifierHostRegistered property through the Properties interface. The constructor asks
 * once and blocks for the answer. After that, a change of the watcher's bus owner, or a host
 * registered or unregistered signal, starts an asynchronous ask. Each ask bumps m_question, and
 * only the reply to the latest one is applied.
 */
#include "platform/session/status_notifier_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace zl::platform {

namespace {

constexpr const char* WatcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* WatcherPath = "/StatusNotifierWatcher";
constexpr const char* WatcherInterface = "org.kde.StatusNotifierWatcher";
// A watcher that does not answer within this time counts as no tray.
constexpr int AnswerTimeout = 2000;

QDBusMessage hostQuestion()
{
    return QDBusMessage::createMethodCall(WatcherService, WatcherPath, "org.freedesktop.DBus.Properties", "Get")
           << QString(WatcherInterface) << QString("IsStatusNotifierHostRegistered");
}

bool hostRegistered(const QDBusMessage& reply)
{
    // A missing argument or a variant that is not true reads as false, so any malformed or error
    // reply means no host.
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

} // namespace

StatusNotifierWatch::StatusNotifierWatch(const QDBusConnection& bus, QObject* parent)
    : TrayHostWatch(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    m_owner = new QDBusServiceWatcher(WatcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(WatcherService, WatcherPath, WatcherInterface, signal, this, SLOT(askWatcher()));
    setPresent(hostRegistered(m_bus.call(hostQuestion(), QDBus::Block, AnswerTimeout)));
}

void StatusNotifierWatch::ownerChanged(const QString& newOwner)
{
    // Bumped even when the owner leaves, so an answer still pending from the old owner is dropped.
    ++m_question;
    if (newOwner.isEmpty())
        setPresent(false);
    else
        askWatcher();
}

void StatusNotifierWatch::askWatcher()
{
    const quint64 question = ++m_question;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), AnswerTimeout), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, question] {
        askedWatcher(pending->reply(), question);
        pending->deleteLater();
    });
}

void StatusNotifierWatch::askedWatcher(const QDBusMessage& reply, quint64 question)
{
    // For example, with asks numbered 3 and 4, a reply to 3 that arrives after 4's is ignored,
    // because m_question is already 4.
    if (question == m_question)
        setPresent(hostRegistered(reply));
}

} // namespace zl::platform
