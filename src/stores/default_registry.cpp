#include "stores/default_registry.h"

#include "stores/general2_registry.h"

namespace zl::stores {

void createDefaultKeys(const General2& registry)
{
    static constexpr const char* Keys[] = {
        "HKEY_LOCAL_MACHINE\\Software",
        "HKEY_CURRENT_USER\\Software",
    };
    for (const char* key : Keys)
        registry.CreateKey(key);
}

} // namespace zl::stores
