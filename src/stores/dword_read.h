#pragma once

#include <cstdint>
#include <optional>

namespace zl::stores {

// What a registry number read gives: a number, the failure result ("Error": the key or value could not
// be read) or nothing (the path was rejected or named no root key). Callers must keep the three apart.
class DwordRead {
public:
    static DwordRead number(std::int32_t value) { return DwordRead(Kind::Number, value); }
    static DwordRead failure() { return DwordRead(Kind::Failure, 0); }
    static DwordRead nothing() { return DwordRead(Kind::Nothing, 0); }

    bool isFailure() const { return m_kind == Kind::Failure; }

    // The number read; nothing for the failure result and for nothing.
    std::optional<std::int32_t> asNumber() const
    {
        return m_kind == Kind::Number ? std::optional(m_value) : std::nullopt;
    }

    // Compares with a number: nothing compares as 0; the failure result is no number, so the
    // comparison itself fails and gives no answer.
    std::optional<bool> equals(std::int32_t other) const
    {
        if (m_kind == Kind::Failure)
            return std::nullopt;
        return m_value == other;
    }

    friend bool operator==(const DwordRead&, const DwordRead&) = default;

private:
    enum class Kind { Number, Failure, Nothing };

    DwordRead(Kind kind, std::int32_t value) : m_kind(kind), m_value(value) {}

    Kind m_kind;
    std::int32_t m_value;
};

} // namespace zl::stores
