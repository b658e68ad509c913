/*
 * Turns a snapshot into JSON text and back. Writing sends the fields through Writer in a fixed
 * order, with shifts and orders inserted as finished JSON; the tree and the indented text are
 * derived from that compact text, so the three forms cannot drift apart. Reading runs from
 * ReadSnapshotJson to ReadSnapshot, which calls one reader per top-level part. Those readers share
 * a single error string, and the first reason in it refuses the whole snapshot. Member names are
 * spelled out separately for writing and reading, so a renamed member has to change in both
 * places.
 */
#include "account/state/SnapshotJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/utils/JsonMembers.h"
#include "roster/equipment/LoadoutJson.h"
#include "roster/labour/LaborShiftJson.h"

namespace Drevikon::Core::Saves {

using Json = nlohmann::ordered_json;

namespace {

using Vozerud::Equipment::MorbleEquipmentItem;
using Vozerud::Equipment::MorbleEquippedLoadout;

// Looked up by the slot's enum number, so the order has to follow the enum. If the slot count grew
// without a new name here, the code would still compile and the last entry would be a null
// pointer.
constexpr std::array<const char*, Vozerud::Equipment::MorbleEquipmentSlotCount> SlotKeys = {
    "helmet", "provisions", "armor", "backpack", "gloves", "boots", "rune", "gem", "amulet"};

// An indent of -1 puts everything on one line. The replace handler writes U+FFFD for broken UTF-8
// where the default would throw, in line with what appendEscaped does.
std::string dumpCompact(const Json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Appends the compact form straight to one text: a full snapshot holds thousands of values, and
// building a token tree first costs several times the writing.
class Writer {
public:
    // Reserving 64 KiB at the start spares the many small regrowths; a longer text still grows as
    // needed.
    Writer() { _out.reserve(64 * 1024); }

    Writer& open() { return begin('{'); }
    Writer& close() { return end('}'); }
    Writer& openList() { return begin('['); }
    Writer& closeList() { return end(']'); }
    // Keys are the records' field names: plain ASCII, never escaped.
    Writer& key(const char* name) {
        // The comma, if one is due, goes before the key. The flag set below then keeps the value
        // that follows from putting another one after the colon.
        separate();
        _out += '"';
        _out += name;
        _out += "\":";
        _afterKey = true;
        return *this;
    }
    // The text has to be one complete JSON value: it is neither checked nor escaped, only
    // separated from what stands before it.
    Writer& raw(const std::string& json) {
        separate();
        _out += json;
        return *this;
    }
    void value(int64_t n) {
        separate();
        // The longest 64-bit number, -9223372036854775808, takes 20 characters, so the conversion
        // always fits and its error code need not be looked at.
        char buffer[24];
        _out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    }
    // Without this overload an int32_t would convert equally well to int64_t, bool or float, and
    // the call would be ambiguous.
    void value(int32_t n) { value(static_cast<int64_t>(n)); }
    // A string literal passed to value() would land here, because a pointer converts to bool
    // before it converts to std::string; texts have to be passed as std::string.
    void value(bool b) {
        separate();
        _out += b ? "true" : "false";
    }
    // The fewest digits that read back as the same float; non-finite values as 0.
    void value(float f) {
        separate();
        // JSON has no form for NaN or infinity; to_chars would write "nan" or "inf" and the whole
        // text would no longer parse.
        if (!std::isfinite(f)) f = 0.0f;
        char buffer[32];
        // A whole number comes out without a decimal point, 5.0f as 5, so a reader of these
        // members has to accept an integer for a float.
        _out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, f).ptr);
    }
    void value(const std::string& text) {
        separate();
        appendEscaped(text);
    }
    template <class T>
    void field(const char* name, const T& v) {
        key(name);
        value(v);
    }
    // Being no template, this overload is preferred for a list of strings, for which value() has
    // no form.
    void field(const char* name, const std::vector<std::string>& texts) {
        key(name).openList();
        for (const auto& text : texts) value(text);
        closeList();
    }
    // Moves the text out, so this is the last call on a Writer.
    std::string take() { return std::move(_out); }

private:
    // The comma before the bracket belongs to the surrounding list or object; setting _first
    // afterwards keeps the first member inside from getting one.
    Writer& begin(char bracket) {
        separate();
        _out += bracket;
        _first = true;
        return *this;
    }
    // A closed list or object counts as a written value of its parent, which therefore is no
    // longer at its first member. That is why one flag is enough and no stack of levels is needed:
    // in [[1],2] the inner close clears _first, and the 2 gets its comma.
    Writer& end(char bracket) {
        _out += bracket;
        _first = false;
        return *this;
    }
    // For {"a":1,"b":2}: the brace sets _first, so "a" gets no comma; 1 follows a key, so it only
    // clears _afterKey; "b" finds both flags false and writes the comma.
    void separate() {
        if (_afterKey) _afterKey = false;
        else if (!_first) _out += ',';
        _first = false;
    }
    // As JSON texts are escaped elsewhere: quote, backslash and control characters; broken
    // UTF-8 becomes U+FFFD, so the text always stays JSON.
    void appendEscaped(const std::string& text) {
        static constexpr char Hex[] = "0123456789abcdef";
        _out += '"';
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                switch (c) {
                    case '"': _out += "\\\""; break;
                    case '\\': _out += "\\\\"; break;
                    case '\b': _out += "\\b"; break;
                    case '\f': _out += "\\f"; break;
                    case '\n': _out += "\\n"; break;
                    case '\r': _out += "\\r"; break;
                    case '\t': _out += "\\t"; break;
                    default:
                        if (c < 0x20) {
                            _out += "\\u00";
                            _out += Hex[c >> 4];
                            _out += Hex[c & 0xF];
                        } else {
                            _out += static_cast<char>(c);
                        }
                }
                ++p;
                continue;
            }
            const size_t length = validSequence(p, end);
            if (length == 0) {
                // Only one byte is given up per replacement, so the text after it survives: the
                // bytes E2 41 become U+FFFD followed by "A".
                _out += "\xEF\xBF\xBD";
                ++p;
            } else {
                _out.append(reinterpret_cast<const char*>(p), length);
                p += length;
            }
        }
        _out += '"';
    }
    // The length of the well-formed UTF-8 sequence at p (no overlongs, surrogates or values
    // past U+10FFFF); 0 when there is none.
    static size_t validSequence(const unsigned char* p, const unsigned char* end) {
        // The lead byte gives the length, the smallest code point allowed at that length and the
        // top bits of the code. For C3 A9 the code starts as 3 and becomes (3 << 6) | 0x29 = 0xE9,
        // the letter é.
        const unsigned char c = *p;
        size_t length;
        uint32_t min, code;
        if (c >= 0xC2 && c <= 0xDF) length = 2, min = 0x80, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, min = 0x800, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, min = 0x10000, code = c & 0x07;
        else return 0;
        // Tested before the following bytes are read, so a sequence cut off at the end of the text
        // never leads past it.
        if (static_cast<size_t>(end - p) < length) return 0;
        for (size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return 0;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // E0 80 80 has the right shape but decodes to 0, below the 0x800 a three-byte form needs;
        // ED A0 80 decodes to the surrogate 0xD800. Both are refused.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
        return length;
    }

    std::string _out;
    // True at the very start and right after an opening bracket, where no comma may stand.
    bool _first = true;
    // True between a key and its value.
    bool _afterKey = false;
};

// The item form of the loadout records (the roster's stored form), in its field order.
void writeItem(Writer& w, const MorbleEquipmentItem& item) {
    w.open();
    w.field("id", item.id);
    w.field("name", item.name);
    w.field("description", item.description);
    // The slot is stored as its enum number, so renumbering the enum would change the meaning of
    // records already written.
    w.field("slotType", static_cast<int32_t>(item.slotType));
    w.field("itemLevel", item.itemLevel);
    w.field("yieldBonusPercent", item.yieldBonusPercent);
    w.field("luckyProcBonusPercent", item.luckyProcBonusPercent);
    w.field("durationReductionPercent", item.durationReductionPercent);
    w.field("dungeonSuccessBonusPercent", item.dungeonSuccessBonusPercent);
    w.field("isConsumedOnDispatch", item.isConsumedOnDispatch);
    w.close();
}

// Snapshot members as other devices write them (whole numbers may come as floats).
class Reader : public Blendora::Core::Utils::JsonRecordReader {
public:
    Reader(const Json& object, std::string path, std::string& why)
        : Blendora::Core::Utils::JsonRecordReader(object, std::move(path), why,
                                                  Blendora::Core::Utils::SnapshotMembers) {}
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

// Cells are not compared with a board here; that is left to ValidateSnapshot, which knows the live
// one.
void readBoard(const Json& o, const std::string& path, std::string& why, SnapshotBoardData& b) {
    Reader r(o, path, why);
    r.text("levelAssetId", b.levelAssetId);
    r.each("elements", [&](const Json& e, const std::string& where) {
        SnapshotCellElementData element;
        // The nested reader reports into the same error string under its own path. An element with
        // a bad member is still added below, which does no harm because ReadSnapshot drops
        // everything once a reason is set.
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
        // The shift parser gives its reason in a separate string, and r.fail passes it on under
        // the member's name. One unusable list therefore refuses the whole snapshot, unlike a
        // single unreadable loadout.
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
        // A loadout that cannot be read is left out and the rest of the snapshot still counts; no
        // reason is set.
        if (!loadout) return;
        // A default item object is how an empty slot is written.
        for (const auto slot : Vozerud::Equipment::AllEquipmentSlots)
            if (const auto item = loadout->GetSlot(slot); item && item->id.empty()) loadout->ClearSlot(slot);
        d.loadouts.push_back(std::move(*loadout));
    });
}

void readStorage(const Json& o, const std::string& path, std::string& why, SnapshotStorageData& s) {
    Reader r(o, path, why);
    // Capacity and element count are not compared here; an overfull storage is found when the
    // snapshot is validated.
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

// Gathering and SnapshotCellIndex both take their width from here, so they agree on it even for a
// field that reports 0.
int32_t SnapshotBoardWidth(int32_t fieldWidth) { return fieldWidth < 1 ? SnapshotBoardData::DefaultWidth : fieldWidth; }
int32_t SnapshotBoardHeight(int32_t fieldHeight) { return fieldHeight < 1 ? SnapshotBoardData::DefaultHeight : fieldHeight; }

// Row by row: row 2, column 3 at width 7 gives 17. The column is not checked against the width, so
// a caller has to make sure first that the cell is on the board, as gatherBoard does.
int32_t SnapshotCellIndex(int32_t row, int32_t column, int32_t width) {
    // In 64 bits, so a far-off cell cannot overflow; boards are a few dozen cells.
    const int64_t index = static_cast<int64_t>(row) * SnapshotBoardWidth(width) + column;
    // Values outside 32 bits stop at the limit, since wrapping could hit a real cell: row
    // 613,566,757 at width 7 gives 4,294,967,299, which would wrap to 3.
    if (index < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (index > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(index);
}

// The order of the calls is the order of the members in the text, and each part is written even
// when it is empty. Writer does not check that open and close calls match; an unmatched one gives
// text that does not parse.
std::string WriteSnapshotJson(const PlayerGameStateSnapshot& s) {
    Writer w;
    w.open();
    w.key("header").open();
    w.field("saveVersion", s.header.saveVersion);
    w.field("timestampUtcTicks", s.header.timestampUtcTicks);
    w.field("sessionSeed", s.header.sessionSeed);
    w.field("isOfflinePlay", s.header.isOfflinePlay);
    w.close();

    w.key("gameSession").open();
    w.field("energy", s.gameSession.energy);
    w.field("energyTimestampUtcTicks", s.gameSession.energyTimestampUtcTicks);
    w.field("speedPotionsCount", s.gameSession.speedPotionsCount);
    w.field("favoriteMorbleIds", s.gameSession.favoriteMorbleIds);
    w.close();

    w.key("board").open();
    w.field("levelAssetId", s.board.levelAssetId);
    w.key("elements").openList();
    for (const auto& e : s.board.elements) {
        w.open();
        w.field("x", e.x);
        w.field("y", e.y);
        w.field("elementId", e.elementId);
        w.field("level", e.level);
        w.field("isLocked", e.isLocked);
        w.field("hasCobweb", e.hasCobweb);
        w.field("startChargingTimeUnix", e.startChargingTimeUnix);
        w.field("availableToDrop", e.availableToDrop);
        w.field("droppedElements", e.droppedElements);
        w.field("chargedCount", e.chargedCount);
        w.field("startOpeningTimeUnix", e.startOpeningTimeUnix);
        w.close();
    }
    w.closeList();
    w.key("unlockedCellIndices").openList();
    for (const int32_t index : s.board.unlockedCellIndices) w.value(index);
    w.closeList();
    w.close();

    // Two levels are opened in one chain, so the end of the loop closes the list first and then
    // the object.
    w.key("mall").open().key("buildings").openList();
    for (const auto& b : s.mall.buildings) {
        w.open();
        w.field("buildingId", b.buildingId);
        w.field("level", b.level);
        w.close();
    }
    w.closeList().close();

    // At most a handful of shifts and orders: their own record writers.
    w.key("labor").open().key("activeShifts").openList();
    for (const auto& shift : s.labor.activeShifts) w.raw(dumpCompact(Vozerud::Labor::ShiftToJson(shift)));
    w.closeList().close();

    w.key("stock").open();
    w.field("queuedGeneratorIds", s.stock.queuedGeneratorIds);
    w.close();

    w.key("orders").raw(dumpCompact(ToJson(s.orders)));

    w.key("morbleLoadouts").open().key("loadouts").openList();
    for (const auto& loadout : s.morbleLoadouts.loadouts) {
        w.open();
        w.field("morbleId", loadout.morbleId);
        for (const auto slot : Vozerud::Equipment::AllEquipmentSlots) {
            const auto item = loadout.GetSlot(slot);
            // Looked up by the slot's own number, not by its position in the loop, so the name
            // stays right whatever order AllEquipmentSlots has.
            w.key(SlotKeys[static_cast<size_t>(slot)]);
            writeItem(w, item ? *item : MorbleEquipmentItem{});
        }
        w.close();
    }
    w.closeList().close();

    w.key("storage").open();
    w.field("capacity", s.storage.capacity);
    w.key("elements").openList();
    for (const auto& e : s.storage.elements) {
        w.open();
        w.field("elementId", e.elementId);
        w.field("level", e.level);
        w.close();
    }
    w.closeList();
    w.close();

    w.close();
    return w.take();
}

// Parses the text just written, so a mistake in the writer shows up here as an exception. The
// ordered JSON type keeps the members in the order they were written.
Json SnapshotToJson(const PlayerGameStateSnapshot& snapshot) { return Json::parse(WriteSnapshotJson(snapshot)); }

// Writes, parses and dumps again, so it costs clearly more than the compact form.
std::string WriteSnapshotJsonIndented(const PlayerGameStateSnapshot& snapshot) { return SnapshotToJson(snapshot).dump(2); }

SnapshotReadResult ReadSnapshot(const Json& value) {
    SnapshotReadResult result;
    // A null value is no snapshot and no error: the result stays at its defaults with an empty
    // reason.
    if (value.is_null()) return result;
    if (!value.is_object()) {
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not an object";
        return result;
    }
    // Filled here and moved into the result only after the last part, so a refused read never
    // hands out a half-filled snapshot.
    PlayerGameStateSnapshot s;
    std::string why;
    Reader root(value, "", why);
    using Part = void (*)(const Json&, const std::string&, std::string&, PlayerGameStateSnapshot&);
    // The parts are read in this order, which decides the reason reported when several are bad.
    // The lambdas capture nothing, as they have to convert to plain function pointers. The one for
    // orders ignores the error string, so it never refuses a snapshot by a reason.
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
    // A part that is not there, with the root reader still ok, keeps its default values. The check
    // on the root catches a fault in the member itself, the one on the error string a fault found
    // inside the part.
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
    // Empty or blank text counts as no snapshot, not as a broken one, and so gives the default
    // result.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    // The last argument turns exceptions off: bad syntax comes back as a discarded value and is
    // reported like any other reason.
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        SnapshotReadResult result;
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not JSON";
        return result;
    }
    // Checked here because ReadSnapshot takes null as no snapshot. A text that literally says null
    // is refused instead, so it is not mistaken for a blank one.
    if (value.is_null()) {
        SnapshotReadResult result;
        result.status = SnapshotReadStatus::Invalid;
        result.error = "the snapshot is not an object";
        return result;
    }
    return ReadSnapshot(value);
}

}  // namespace Drevikon::Core::Saves
