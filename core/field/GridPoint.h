#pragma once
// A board cell: X is the row (row 0 on top), Y the column. Equal by both parts, ordered by
// row then column, so it keys every board map. Default (-1, -1) names no cell.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Blendora::Core::FieldElements {

class GridPoint {
public:
    constexpr GridPoint() = default;
    constexpr GridPoint(std::int32_t x, std::int32_t y) : _x(x), _y(y) {}

    static constexpr GridPoint Create(std::int32_t row, std::int32_t column) { return GridPoint(row, column); }
    static const GridPoint Default;

    constexpr std::int32_t X() const { return _x; }
    constexpr std::int32_t Y() const { return _y; }
    constexpr GridPoint Copy() const { return *this; }

    constexpr bool operator==(const GridPoint&) const = default;
    // By row, then by column.
    constexpr std::strong_ordering operator<=>(const GridPoint& other) const {
        if (auto c = _x <=> other._x; c != 0) return c;
        return _y <=> other._y;
    }
    constexpr int CompareTo(const GridPoint& other) const {
        auto c = *this <=> other;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // (X * 397) ^ Y with 32-bit wrap-around.
    std::int32_t GetHashCode() const;
    // "(Row: 2, Column: 3)"
    std::string ToString() const;

    // {"X":2,"Y":3}; a missing member reads as 0.
    nlohmann::ordered_json ToJson() const;
    // Nothing when the value is not an object or a member is not a 32-bit integer.
    static std::optional<GridPoint> FromJson(const nlohmann::ordered_json& json);

private:
    std::int32_t _x = 0;
    std::int32_t _y = 0;
};

inline constexpr GridPoint GridPoint::Default{-1, -1};

}  // namespace Blendora::Core::FieldElements

template <>
struct std::hash<Blendora::Core::FieldElements::GridPoint> {
    std::size_t operator()(const Blendora::Core::FieldElements::GridPoint& p) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
    }
};
