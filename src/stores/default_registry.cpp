#include "stores/default_registry.h"

#include "stores/general2_registry.h"
#include "stores/program_names.h"

namespace zl::stores {

void createDefaultKeys(const General2& registry)
{
    static constexpr const char* Keys[] = {
        SoftwareKey,
        "HKEY_CURRENT_USER\\Software",
    };
    for (const char* key : Keys)
        registry.CreateKey(key);
}

} // namespace zl::stores
