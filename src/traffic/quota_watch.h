#pragma once

#include "traffic/unit_texts.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace zl::platform {
class DesktopNotifications;
class UsageStore;
class WallClock;
struct UsageRow;
} // namespace zl::platform

namespace zl::traffic {

// Follows the traffic against the user's quota: after each check the tray's tip tells what was used and what
// may still go each day, and each warning percentage reached is told once a period as a desktop notification.
// Where no notification service takes it, the tip still shows the use.
class QuotaWatch final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        platform::UsageStore& store;
        const platform::WallClock& clock;
        platform::DesktopNotifications& notifications;
        std::function<std::vector<platform::UsageRow>()> unwritten;
        LanguageTextFunction languageText;
    };

    explicit QuotaWatch(Sources sources, QObject* parent = nullptr);

    // Compares the period's traffic with the quota now.
    void check();

signals:
    // The tray tip's text: the program's name, and the use of the quota when there is one.
    void tipChanged(const QString& tip);

private:
    Sources m_sources;
    QString m_tip;
};

} // namespace zl::traffic
