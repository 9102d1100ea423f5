#pragma once

#include <cstddef>
#include <string>

namespace zl::stats {

// The "Value" cells of the statistics pages, addressed by page and row (both from 0, in the order of
// statsPages()).
class ValueCells {
public:
    virtual ~ValueCells() = default;
    virtual void setValueText(std::size_t page, std::size_t row, const std::string& text) = 0;
};

} // namespace zl::stats
