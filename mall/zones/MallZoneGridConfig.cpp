/*
 * Holds the mall's zone grid maths, its level-based reveal rules, the checks on an authored grid
 * and the JSON reader that builds one. Points become cells by rounding and cells become points at
 * the middle of a zone; lookups and boxes rest on these two conversions. Zones are kept in list
 * order and searched linearly, so the first match wins where an id or a cell is repeated. Reading
 * does not judge the grid: odd sizes and repeated ids get through, and Validate reports them
 * separately.
 */
#include "mall/zones/MallZoneGridConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/text/Rounding.h"
#include "roster/model/ConfigJson.h"

namespace Drevikon::Mall {

namespace {

// Halves go to the even cell. With zones of 20 around 0, x = 10 gives 0.5 and cell 0, while x = 30
// gives 1.5 and cell 2. NaN ends up in cell 0, since casting it to int is undefined.
int toCell(float offset) {
    const float rounded = engine::roundHalfToEven(offset);
    if (std::isnan(rounded)) return 0;
    // Far-away points land on the outermost cell instead of overflowing.
    constexpr float limit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(rounded, -limit, limit));
}

std::string cellText(glm::ivec2 c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Text with no characters counts as blank too. The unsigned char parameter matters because isspace
// is undefined for negative values, which bytes of accented letters can be.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Replaces the first occurrence of {0}, {1} and so on with the values in order; a marker that is
// absent is skipped.
std::string fill(std::string text, std::initializer_list<std::string> values) {
    int n = 0;
    for (const auto& v : values) {
        const std::string marker = "{" + std::to_string(n++) + "}";
        if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), v);
    }
    return text;
}

}  // namespace

glm::ivec2 MallZoneGridConfig::WorldToGrid(glm::vec3 worldPos) const {
    // Written as a negation so that a NaN size is caught along with zero and negative ones.
    if (!(_zoneSize > 0.0f)) return {0, 0};
    return {toCell((worldPos.x - _gridOrigin.x) / _zoneSize), toCell((worldPos.z - _gridOrigin.z) / _zoneSize)};
}

// The point is the middle of the cell, not a corner: with size 20 and origin 0, cell (1, -2)
// stands at x = 20, z = -40.
glm::vec3 MallZoneGridConfig::GridToWorld(glm::ivec2 coord) const {
    return {_gridOrigin.x + _zoneSize * static_cast<float>(coord.x), _gridOrigin.y,
            _gridOrigin.z + _zoneSize * static_cast<float>(coord.y)};
}

// Cell (1, 0) with size 20, height 4 and origin 0 gets centre (20, 2, 0) and extents (10, 2, 10),
// so it spans x from 10 to 30 and y from 0 to 4.
MallBounds MallZoneGridConfig::GetZoneBounds(const MallZoneDefinition& zone) const {
    const glm::vec3 p = GridToWorld(zone.GridCoord);
    return {{p.x, _zoneHeight / 2.0f, p.z}, glm::vec3(_zoneSize, _zoneHeight, _zoneSize) * 0.5f};
}

// The pointer leads into this config's own list, so it must not outlive the config.
const MallZoneDefinition* MallZoneGridConfig::GetZone(std::string_view zoneId) const {
    for (const auto& z : _zones)
        if (z.ZoneId == zoneId) return &z;
    return nullptr;
}

const MallZoneDefinition* MallZoneGridConfig::GetZoneAt(glm::ivec2 coord) const {
    for (const auto& z : _zones)
        if (z.GridCoord == coord) return &z;
    return nullptr;
}

std::vector<const MallZoneDefinition*> MallZoneGridConfig::GetRevealedZones(int playerLevel) const {
    std::vector<const MallZoneDefinition*> out;
    for (const auto& z : _zones)
        if (z.UnlockPlayerLevel <= playerLevel) out.push_back(&z);
    return out;
}

// The result is one rectangle around the revealed zones, so it can also cover cells that are still
// closed. Cells (0, 0) and (1, 1) alone already give the full two by two square.
MallBounds MallZoneGridConfig::GetRevealedBounds(int playerLevel) const {
    MallBounds box{_gridOrigin, glm::vec3(0.0f)};
    bool any = false;
    for (const auto* z : GetRevealedZones(playerLevel)) {
        const MallBounds zoneBox = GetZoneBounds(*z);
        // The first zone replaces the starting box instead of growing it; otherwise the origin
        // would be pulled in even when no revealed zone lies there.
        if (!any)
            box = zoneBox;
        else
            box.encapsulate(zoneBox);
        any = true;
    }
    return box;
}

// No unlock level exceeds the largest int, so every zone passes the reveal test.
MallBounds MallZoneGridConfig::GetFullGridBounds() const { return GetRevealedBounds(std::numeric_limits<int>::max()); }

// The set sorts the levels and drops repeats: 3, 1, 3 becomes 1, 3.
std::vector<int> MallZoneGridConfig::GetUnlockMilestones() const {
    std::set<int> levels;
    for (const auto& z : _zones) levels.insert(z.UnlockPlayerLevel);
    return {levels.begin(), levels.end()};
}

std::vector<std::string> MallZoneGridConfig::Validate() const {
    std::vector<std::string> problems;
    if (!(_zoneSize > 0.01f)) problems.emplace_back("ZoneSize debe ser mayor que cero.");
    // The remaining checks compare zones with each other, so an empty list ends here with no
    // further messages.
    if (_zones.empty()) {
        problems.emplace_back("No hay zonas definidas.");
        return problems;
    }
    std::set<std::string> ids;
    std::set<std::pair<int, int>> cells;
    for (const auto& z : _zones) {
        // Blank ids are not put into the set, so two of them are reported as blank and not as
        // duplicates.
        if (z.ZoneId.empty() || isBlank(z.ZoneId))
            problems.emplace_back("Hay una zona con ZoneId vacio.");
        else if (!ids.insert(z.ZoneId).second)
            problems.push_back("ZoneId duplicado: '" + z.ZoneId + "'.");
        if (!cells.insert({z.GridCoord.x, z.GridCoord.y}).second)
            problems.push_back(fill("Coordenada de rejilla duplicada: {0} (zona '{1}').", {cellText(z.GridCoord), z.ZoneId}));
    }
    const auto* centre = GetZoneAt({0, 0});
    if (!centre) problems.emplace_back("No existe zona en la coordenada (0,0): falta la zona inicial.");
    int lowest = std::numeric_limits<int>::max();
    for (const auto& z : _zones) lowest = std::min(lowest, z.UnlockPlayerLevel);
    // The centre is itself among the zones, so a difference can only mean that some zone opens
    // earlier. The message is joined from two fills, and the second numbers its markers from {0}
    // again.
    if (centre && centre->UnlockPlayerLevel != lowest)
        problems.push_back(fill("La zona central '{0}' se desbloquea en nivel {1}, ",
                                {centre->ZoneId, std::to_string(centre->UnlockPlayerLevel)}) +
                           fill("pero hay zonas con nivel menor ({0}). La inicial debe ser la primera.", {std::to_string(lowest)}));
    std::vector<const MallZoneDefinition*> byLevel;
    for (const auto& z : _zones) byLevel.push_back(&z);
    // Replays the order in which zones open. The sort is stable, so zones of equal level keep
    // their list order and the messages come out the same on each run.
    std::stable_sort(byLevel.begin(), byLevel.end(),
                     [](const auto* a, const auto* b) { return a->UnlockPlayerLevel < b->UnlockPlayerLevel; });
    // Neighbour cells in 64 bits: an authored cell at the edge of int has no neighbour past it.
    std::set<std::pair<long long, long long>> visited;
    for (size_t i = 0; i < byLevel.size(); ++i) {
        const auto* z = byLevel[i];
        if (i > 0) {
            bool touches = false;
            // Diagonal neighbours count as touching. The zone's own cell is skipped, so a zone
            // sharing its cell with an earlier one does not pass on that alone.
            for (int dx = -1; dx <= 1 && !touches; ++dx)
                for (int dy = -1; dy <= 1 && !touches; ++dy)
                    if ((dx || dy) && visited.contains({static_cast<long long>(z->GridCoord.x) + dx, static_cast<long long>(z->GridCoord.y) + dy})) touches = true;
            if (!touches)
                problems.push_back(fill("Zona '{0}' {1} (nivel {2}) no linda con ",
                                        {z->ZoneId, cellText(z->GridCoord), std::to_string(z->UnlockPlayerLevel)}) +
                                   "ninguna zona ya revelada: la niebla dejaria una isla descubierta.");
        }
        // Added even when the zone was reported, so an island is named once and not again for the
        // zones attached to it. With (0, 0), (3, 0) and (4, 0) opening in that order, only (3, 0)
        // is reported.
        visited.insert({z->GridCoord.x, z->GridCoord.y});
    }
    return problems;
}

std::optional<MallZoneGridConfig> ReadMallZoneGridConfig(std::string_view text, std::string* error) {
    using nlohmann::json;
    // The last argument turns exceptions off: broken text gives a discarded value, which the next
    // test refuses together with arrays and plain values.
    const auto parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (error) *error = "the zone grid is not a JSON object";
        return std::nullopt;
    }
    // The bound is checked while the value is still a double, because converting one beyond
    // float's range is undefined. A size of 1e31 therefore falls back instead of being cut to the
    // limit.
    const auto number = [](const json& o, const char* key, float fallback) {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_number()) return fallback;
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e30) return fallback;
        return static_cast<float>(v);
    };
    glm::vec3 origin{0.0f};
    if (const auto o = parsed.find("_gridOrigin"); o != parsed.end() && o->is_object())
        origin = {number(*o, "x", 0.0f), number(*o, "y", 0.0f), number(*o, "z", 0.0f)};
    std::vector<MallZoneDefinition> zones;
    if (const auto list = parsed.find("_zones"); list != parsed.end() && list->is_array()) {
        for (const auto& z : *list) {
            // Entries that are not objects are dropped, while an object lacking members stays with
            // defaults. Two zones without an id both become "Z1", which Validate then reports as a
            // duplicate.
            if (!z.is_object()) continue;
            MallZoneDefinition zone;
            zone.ZoneId = Configs::Json::TextOr(z, "ZoneId", zone.ZoneId);
            if (const auto c = z.find("GridCoord"); c != z.end() && c->is_object())
                zone.GridCoord = {Configs::Json::IntOr(*c, "x", 0), Configs::Json::IntOr(*c, "y", 0)};
            zone.UnlockPlayerLevel = Configs::Json::IntOr(z, "UnlockPlayerLevel", 1);
            zone.BuildingId = Configs::Json::TextOr(z, "BuildingId", "");
            zone.DisplayNameKey = Configs::Json::TextOr(z, "DisplayNameKey", "");
            zones.push_back(std::move(zone));
        }
    }
    // Numbers pass as read, so a size of 0 or below reaches the config; whoever uses the grid has
    // to check it.
    return MallZoneGridConfig(number(parsed, "_zoneSize", 20.0f), origin, number(parsed, "_zoneHeight", 4.0f),
                              std::move(zones));
}

}  // namespace Drevikon::Mall
