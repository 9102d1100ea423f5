/*
 * Builds the tray tip from the quota settings and, when a quota is set, from the period's use,
 * which counts rows not yet written to the store as well as the stored ones. It raises a desktop
 * notification whenever warningDue gives a positive percentage. tipChanged fires only when the
 * text differs from the last one emitted.
 */
#include "traffic/quota_watch.h"

#include "platform/history/usage_store.h"
#include "platform/session/desktop_notifications.h"
#include "platform/system/wall_clock.h"
#include "traffic/byte_format.h"
#include "traffic/usage_quota.h"

namespace zl::traffic {

namespace {

// Falls back to the English text only when the key's text is empty; a non-empty translation is
// used as it is.
QString textOr(const LanguageTextFunction& languageText, const char* key, const char* english)
{
    const QString text = languageText(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

} // namespace

QuotaWatch::QuotaWatch(Sources sources, QObject* parent) : QObject(parent), m_sources(std::move(sources)) {}

void QuotaWatch::check()
{
    const QuotaSettings settings = readQuotaSettings(m_sources.store);
    QString tip = QStringLiteral("Zephlane");
    // Without a positive quota the tip is just the program name, and no warning is checked.
    if (settings.bytes > 0) {
        // Only with a quota: the time zone's data costs the hidden program memory.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const std::vector<platform::UsageRow> unwritten = m_sources.unwritten();
        const QuotaUse use = quotaUse(m_sources.store, settings, unwritten, m_sources.clock.utcSeconds(), zone);
        const auto size = [this](std::uint64_t bytes) {
            return sizeText(static_cast<double>(bytes), m_sources.languageText);
        };
        tip = textOr(m_sources.languageText, "Hist24", "%1 of %2 used, %3 a day left")
                  .arg(size(use.used), size(settings.bytes), size(use.dailyLeft));
        // Only a positive result from warningDue sends a notification; zero or less sends none.
        if (const int percent = warningDue(m_sources.store, settings, use, zone); percent > 0)
            m_sources.notifications.notify(
                textOr(m_sources.languageText, "Hist25", "Traffic quota"),
                textOr(m_sources.languageText, "Hist26", "%1 % of your traffic quota is used: %2 of %3.")
                    .arg(QString::number(percent), size(use.used), size(settings.bytes)));
    }
    // m_tip starts empty and the tip is never empty, so the first check always emits.
    if (tip != m_tip) {
        m_tip = tip;
        emit tipChanged(tip);
    }
}

} // namespace zl::traffic
