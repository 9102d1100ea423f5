/*
 * Signed fields are reinterpreted as int64, so 0xFFFFFFFFFFFFFFFF prints "-1".
 */
#include "stats/value_text.h"

namespace zl::stats {

std::string valueText(std::uint64_t value, bool isSigned)
{
    return isSigned ? std::to_string(static_cast<std::int64_t>(value)) : std::to_string(value);
}

} // namespace zl::stats
