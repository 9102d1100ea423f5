#pragma once

#include "optimizer/step_failures.h"
#include "platform/registry/registry_store.h"

#include <QString>
#include <functional>

namespace zl::optimizer {

// The registry changes of one apply or restore, each checked: a change the registry refuses is named in the
// failures by the key it was for, with the given reason. Once the registry cannot be reached at all (a file it
// may not write, a database busy past its patience) the changes after it are named without being tried: a
// registry that does not answer costs its patience once, not once for every value.
class RegistryWrites {
public:
    RegistryWrites(StepFailures& failures, QString reason);

    // Makes the change unless the registry has stopped answering. A value under a key this registry does not
    // have is no failure: the tuning writes only where its key exists.
    void change(const QString& keyPath, const std::function<platform::RegistryStatus()>& write);
    // Whether the registry still answers; a step that changes it in other ways asks first.
    bool reachable() const { return m_reachable; }
    void failed(const QString& item, platform::RegistryStatus status);

private:
    StepFailures& m_failures;
    QString m_reason;
    bool m_reachable = true;
};

} // namespace zl::optimizer
