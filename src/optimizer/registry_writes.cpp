/*
 * Records the failures of one run's registry changes. change() runs each write unless an earlier
 * failure reported the registry Unavailable; failed() names the item and, on Unavailable, stops
 * later changes from being tried.
 */
#include "optimizer/registry_writes.h"

namespace zl::optimizer {

using platform::RegistryStatus;

RegistryWrites::RegistryWrites(StepFailures& failures, QString reason)
    : m_failures(failures), m_reason(std::move(reason))
{
}

void RegistryWrites::change(const QString& keyPath, const std::function<RegistryStatus()>& write)
{
    if (!m_reachable) {
        addFailure(m_failures, {keyPath, m_reason});
        return;
    }
    if (const RegistryStatus status = write(); status != RegistryStatus::Ok && status != RegistryStatus::KeyNotFound)
        failed(keyPath, status);
}

void RegistryWrites::failed(const QString& item, RegistryStatus status)
{
    if (status == RegistryStatus::Unavailable)
        m_reachable = false;
    addFailure(m_failures, {item, m_reason});
}

} // namespace zl::optimizer
