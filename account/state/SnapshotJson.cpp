#include "account/state/SnapshotJson.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "roster/equipment/LoadoutJson.h"
#include "roster/labour/LaborShiftJson.h"

namespace Drevikon::Core::Saves {

using Json = nlohmann::ordered_json;

namespace {

using Vozerud::Equipment::MorbleEquipmentItem;
using Vozerud::Equipment::MorbleEquippedLoadout;

constexpr std::array<const char*, Vozerud::Equipment::MorbleEquipmentSlotCount> SlotKeys = {
    "helmet", "provisions", "armor", "backpack", "gloves", "boots", "rune", "gem", "amulet"};

Json textList(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const auto& text : texts) list.push_back(text);
    return list;
}

// The snapshot's loadout: the id and nine item objects (an empty slot as a default item).
Json loadoutJson(const MorbleEquippedLoadout& loadout) {
    static const Json emptyItem = Vozerud::Equipment::ItemToJson(MorbleEquipmentItem{});
    Json out = Json::object();
    out["morbleId"] = loadout.morbleId;
    for (const auto slot : Vozerud::Equipment::AllEquipmentSlots) {
        const auto item = loadout.GetSlot(slot);
        out[SlotKeys[static_cast<size_t>(slot)]] = item ? Vozerud::Equipment::ItemToJson(*item) : emptyItem;
    }
    return out;
}

// Reads members of one record; the first unreadable one stops it with its path and reason.
class Reader {
public:
    Reader(const Json& object, std::string path, std::string& why) : _object(object), _path(std::move(path)), _why(why) {}

    bool ok() const { return _why.empty(); }

    void text(const char* key, std::string& out) {
        if (const Json* v = find(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else fail(key, "is not a text");
        }
    }
    void int32(const char* key, int32_t& out) {
        if (const Json* v = find(key)) {
            if (auto n = integer(*v); n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max())
                out = static_cast<int32_t>(*n);
            else fail(key, "is not a 32-bit integer");
        }
    }
    void int64(const char* key, int64_t& out) {
        if (const Json* v = find(key)) {
            if (auto n = integer(*v)) out = *n;
            else fail(key, "is not a 64-bit integer");
        }
    }
    void boolean(const char* key, bool& out) {
        if (const Json* v = find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else fail(key, "is not true or false");
        }
    }
    void textList(const char* key, std::vector<std::string>& out) {
        const Json* v = list(key);
        if (!v) return;
        out.clear();
        for (const auto& entry : *v) {
            if (!entry.is_string()) return fail(key, "holds an entry that is not a text");
            out.push_back(entry.get<std::string>());
        }
    }
    void intList(const char* key, std::vector<int32_t>& out) {
        const Json* v = list(key);
        if (!v) return;
        out.clear();
        for (const auto& entry : *v) {
            const auto n = integer(entry);
            if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
                return fail(key, "holds an entry that is not a 32-bit integer");
            out.push_back(static_cast<int32_t>(*n));
        }
    }
    // A nested record; null when missing or null, a failure when not an object.
    const Json* record(const char* key) {
        const Json* v = find(key);
        if (v && !v->is_object()) {
            fail(key, "is not an object");
            return nullptr;
        }
        return v;
    }
    // A list member; null when missing or null, a failure when not an array.
    const Json* list(const char* key) {
        const Json* v = find(key);
        if (v && !v->is_array()) {
            fail(key, "is not a list");
            return nullptr;
        }
        return v;
    }
    // Each object entry of a list, with its path; a non-object entry is a failure.
    template <class F>
    void each(const char* key, F&& visit) {
        const Json* v = list(key);
        for (size_t i = 0; v && ok() && i < v->size(); ++i) {
            const std::string where = _path + key + "[" + std::to_string(i) + "]";
            if (!(*v)[i].is_object()) {
                _why = where + " is not an object";
                return;
            }
            visit((*v)[i], where + ".");
        }
    }
    std::string path(const char* key) const { return _path + key + "."; }
    void fail(const std::string& key, const std::string& what) {
        if (_why.empty()) _why = _path + key + " " + what;
    }

private:
    const Json* find(const char* key) {
        if (!_why.empty()) return nullptr;
        const auto it = _object.find(key);
        return (it == _object.end() || it->is_null()) ? nullptr : &*it;
    }
    // A JSON integer, or a float without a fraction, within int64.
    static std::optional<int64_t> integer(const Json& v) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            return v.get<int64_t>();
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // 2^63 itself is out of range; every smaller integral double converts exactly.
            if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<int64_t>(d);
        }
        return std::nullopt;
    }

    const Json& _object;
    std::string _path;
    std::string& _why;
};

void readHeader(const Json& o, const std::string& path, std::string& why, SnapshotHeaderData& h) {
    Reader r(o, path, why);
    r.int32("saveVersion", h.saveVersion);
    r.int64("timestampUtcTicks", h.timestampUtcTicks);
    r.text("sessionSeed", h.sessionSeed);
    r.boolean("isOfflinePlay", h.isOfflinePlay);
}

void readGameSession(const Json& o, const std::string& path, std::string& why, SnapshotGameSessionData& g) {
    Reader r(o, path, why);
    r.int32("energy", g.energy);
    r.int64("energyTimestampUtcTicks", g.energyTimestampUtcTicks);
    r.int32("speedPotionsCount", g.speedPotionsCount);
    r.textList("favoriteMorbleIds", g.favoriteMorbleIds);
}

void readBoard(const Json& o, const std::string& path, std::string& why, SnapshotBoardData& b) {
    Reader r(o, path, why);
    r.text("levelAssetId", b.levelAssetId);
    r.each("elements", [&](const Json& e, const std::string& where) {
        SnapshotCellElementData element;
        Reader er(e, where, why);
        er.int32("x", element.x);
        er.int32("y", element.y);
        er.text("elementId", element.elementId);
        er.int32("level", element.level);
        er.boolean("isLocked", element.isLocked);
        er.boolean("hasCobweb", element.hasCobweb);
        er.int64("startChargingTimeUnix", element.startChargingTimeUnix);
        er.int32("availableToDrop", element.availableToDrop);
        er.int32("droppedElements", element.droppedElements);
        er.int32("chargedCount", element.chargedCount);
        er.int64("startOpeningTimeUnix", element.startOpeningTimeUnix);
        b.elements.push_back(std::move(element));
    });
    r.intList("unlockedCellIndices", b.unlockedCellIndices);
}

void readMall(const Json& o, const std::string& path, std::string& why, SnapshotMallData& m) {
    Reader r(o, path, why);
    r.each("buildings", [&](const Json& e, const std::string& where) {
        SnapshotMallBuildingItem item;
        Reader er(e, where, why);
        er.text("buildingId", item.buildingId);
        er.int32("level", item.level);
        m.buildings.push_back(std::move(item));
    });
}

void readLabor(const Json& o, const std::string& path, std::string& why, SnapshotLaborData& l) {
    Reader r(o, path, why);
    if (const Json* list = r.list("activeShifts")) {
        std::string reason;
        auto shifts = Vozerud::Labor::ShiftListFromJson(*list, &reason);
        if (shifts) l.activeShifts = std::move(*shifts);
        else r.fail("activeShifts", reason);
    }
}

void readStock(const Json& o, const std::string& path, std::string& why, SnapshotStockData& s) {
    Reader r(o, path, why);
    r.textList("queuedGeneratorIds", s.queuedGeneratorIds);
}

void readLoadouts(const Json& o, const std::string& path, std::string& why, SnapshotMorbleLoadoutsData& d) {
    Reader r(o, path, why);
    r.each("loadouts", [&](const Json& e, const std::string&) {
        auto loadout = Vozerud::Equipment::LoadoutFromJson(e);
        if (!loadout) return;
        // A default item object is how an empty slot is written.
        for (const auto slot : Vozerud::Equipment::AllEquipmentSlots)
            if (const auto item = loadout->GetSlot(slot); item && item->id.empty()) loadout->ClearSlot(slot);
        d.loadouts.push_back(std::move(*loadout));
    });
}

void readStorage(const Json& o, const std::string& path, std::string& why, SnapshotStorageData& s) {
    Reader r(o, path, why);
    r.int32("capacity", s.capacity);
    r.each("elements", [&](const Json& e, const std::string& where) {
        SnapshotStorageElementData element;
        Reader er(e, where, why);
        er.text("elementId", element.elementId);
        er.int32("level", element.level);
        s.elements.push_back(std::move(element));
    });
}

}  // namespace

int32_t SnapshotBoardWidth(int32_t fieldWidth) { return fieldWidth < 1 ? SnapshotBoardData::DefaultWidth : fieldWidth; }

int32_t SnapshotCellIndex(int32_t row, int32_t column, int32_t width) {
    // In 64 bits, so a far-off cell cannot overflow; boards are a few dozen cells.
    const int64_t index = static_cast<int64_t>(row) * SnapshotBoardWidth(width) + column;
    if (index < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (index > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(index);
}

Json SnapshotToJson(const PlayerGameStateSnapshot& s) {
    Json root = Json::object();

    Json header = Json::object();
    header["saveVersion"] = s.header.saveVersion;
    header["timestampUtcTicks"] = s.header.timestampUtcTicks;
    header["sessionSeed"] = s.header.sessionSeed;
    header["isOfflinePlay"] = s.header.isOfflinePlay;
    root["header"] = std::move(header);

    Json session = Json::object();
    session["energy"] = s.gameSession.energy;
    session["energyTimestampUtcTicks"] = s.gameSession.energyTimestampUtcTicks;
    session["speedPotionsCount"] = s.gameSession.speedPotionsCount;
    session["favoriteMorbleIds"] = textList(s.gameSession.favoriteMorbleIds);
    root["gameSession"] = std::move(session);

    Json elements = Json::array();
    for (const auto& e : s.board.elements) {
        Json element = Json::object();
        element["x"] = e.x;
        element["y"] = e.y;
        element["elementId"] = e.elementId;
        element["level"] = e.level;
        element["isLocked"] = e.isLocked;
        element["hasCobweb"] = e.hasCobweb;
        element["startChargingTimeUnix"] = e.startChargingTimeUnix;
        element["availableToDrop"] = e.availableToDrop;
        element["droppedElements"] = e.droppedElements;
        element["chargedCount"] = e.chargedCount;
        element["startOpeningTimeUnix"] = e.startOpeningTimeUnix;
        elements.push_back(std::move(element));
    }
    Json board = Json::object();
    board["levelAssetId"] = s.board.levelAssetId;
    board["elements"] = std::move(elements);
    board["unlockedCellIndices"] = s.board.unlockedCellIndices.empty() ? Json::array() : Json(s.board.unlockedCellIndices);
    root["board"] = std::move(board);

    Json buildings = Json::array();
    for (const auto& b : s.mall.buildings) {
        Json item = Json::object();
        item["buildingId"] = b.buildingId;
        item["level"] = b.level;
        buildings.push_back(std::move(item));
    }
    root["mall"] = Json{{"buildings", std::move(buildings)}};

    Json shifts = Json::array();
    for (const auto& shift : s.labor.activeShifts) shifts.push_back(Vozerud::Labor::ShiftToJson(shift));
    root["labor"] = Json{{"activeShifts", std::move(shifts)}};

    root["stock"] = Json{{"queuedGeneratorIds", textList(s.stock.queuedGeneratorIds)}};
    root["orders"] = ToJson(s.orders);

    Json loadouts = Json::array();
    for (const auto& loadout : s.morbleLoadouts.loadouts) loadouts.push_back(loadoutJson(loadout));
    root["morbleLoadouts"] = Json{{"loadouts", std::move(loadouts)}};

    Json stored = Json::array();
    for (const auto& e : s.storage.elements) {
        Json element = Json::object();
        element["elementId"] = e.elementId;
        element["level"] = e.level;
        stored.push_back(std::move(element));
    }
    Json storage = Json::object();
    storage["capacity"] = s.storage.capacity;
    storage["elements"] = std::move(stored);
    root["storage"] = std::move(storage);
    return root;
}

std::string WriteSnapshotJson(const PlayerGameStateSnapshot& snapshot) {
    // Texts from outside (names, ids) may hold broken UTF-8: replaced, so the text stays JSON.
    return SnapshotToJson(snapshot).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WriteSnapshotJsonIndented(const PlayerGameStateSnapshot& snapshot) {
    return SnapshotToJson(snapshot).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

SnapshotReadResult ReadSnapshot(const Json& value) {
    SnapshotReadResult result;
    if (value.is_null()) return result;
    if (!value.is_object()) {
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not an object";
        return result;
    }
    PlayerGameStateSnapshot s;
    std::string why;
    Reader root(value, "", why);
    using Part = void (*)(const Json&, const std::string&, std::string&, PlayerGameStateSnapshot&);
    const std::pair<const char*, Part> parts[] = {
        {"header", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readHeader(o, p, w, t.header); }},
        {"gameSession", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readGameSession(o, p, w, t.gameSession); }},
        {"board", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readBoard(o, p, w, t.board); }},
        {"mall", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readMall(o, p, w, t.mall); }},
        {"labor", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readLabor(o, p, w, t.labor); }},
        {"stock", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readStock(o, p, w, t.stock); }},
        {"orders", [](const Json& o, const std::string&, std::string&, PlayerGameStateSnapshot& t) { t.orders = SnapshotOrdersFromJson(o); }},
        {"morbleLoadouts", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readLoadouts(o, p, w, t.morbleLoadouts); }},
        {"storage", [](const Json& o, const std::string& p, std::string& w, PlayerGameStateSnapshot& t) { readStorage(o, p, w, t.storage); }},
    };
    for (const auto& [key, read] : parts) {
        const Json* part = root.record(key);
        if (!root.ok()) break;
        if (part) read(*part, root.path(key), why, s);
        if (!why.empty()) break;
    }
    if (!why.empty()) {
        result.status = SnapshotReadStatus::Invalid;
        result.error = why;
        return result;
    }
    result.status = SnapshotReadStatus::Ok;
    result.snapshot = std::move(s);
    return result;
}

SnapshotReadResult ReadSnapshotJson(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        SnapshotReadResult result;
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not JSON";
        return result;
    }
    if (value.is_null()) {
        SnapshotReadResult result;
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not an object";
        return result;
    }
    return ReadSnapshot(value);
}

}  // namespace Drevikon::Core::Saves
