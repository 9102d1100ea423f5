/*
 * Builds the optimizer over recording doubles and a file profile writer; these members are
 * declared before m_optimizer, so they exist when it takes them.
 */
#include "support/quiet_optimizer.h"

namespace zl::test {

QuietOptimizer::QuietOptimizer(const stores::RegistryAccess& registry, platform::MessageBoxes& messages,
                               const lang::Language& language, const QString& folder)
    : m_optimizer({registry, m_profiles, m_processes, m_kernel, messages, language, {}},
                  {folder + "/windows", folder, folder + "/zephlane"})
{
}

} // namespace zl::test
