/*
 * Turns the container asset and the assets it names into linked records that share one object per
 * element kind. JSON objects are read through an ObjectReader, which leaves defaults in place on
 * bad input and, when destroyed, warns about keys that were not asked for. A Loader made for a
 * single call keeps the table from Id to kind: load fills it from the element files before reading
 * anything that refers to a kind, while loadLevel fills it from kinds the caller already has. Drop
 * tables wait until the element files are in, since they may point forward.
 */
#include "core/config/ConfigsLoader.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "core/config/effects/MoveToUiEffectConfig.h"
#include "core/utils/JsonMembers.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace Blendora::Core::Configs {

namespace {

using Json = nlohmann::json;
using Elements::ElementConfig;
using Elements::ElementConfigPtr;
using Types::ConsumableOperationType;
using Types::ConsumableTargetType;
using Types::CurrencyType;
using Types::ElementType;

constexpr std::string_view kPrefix = "[ConfigsLoader] ";

// where is the asset's path followed by the place inside it, so a full line reads: [ConfigsLoader]
// a.json: Prefabs[2]: "Type" must be one of Regular, Generator; the default is kept.
void logError(const std::string& where, const std::string& what) {
    engine::Log::error(std::string(kPrefix) + where + ": " + what);
}

void logWarning(const std::string& where, const std::string& what) {
    engine::Log::warning(std::string(kPrefix) + where + ": " + what);
}

// Has no general definition, so ObjectReader::enumeration fails to compile for an enum without a
// specialization below. A new enumerator needs a row in its table too, or its name in the data is
// logged as wrong and the default stays.
template <class E>
struct EnumNames;
template <>
struct EnumNames<ElementType> {
    static constexpr std::pair<std::string_view, ElementType> values[] = {{"Regular", ElementType::Regular},
                                                                           {"Generator", ElementType::Generator}};
};
template <>
struct EnumNames<CurrencyType> {
    static constexpr std::pair<std::string_view, CurrencyType> values[] = {{"Soft", CurrencyType::Soft},
                                                                            {"Hard", CurrencyType::Hard},
                                                                            {"Splitter", CurrencyType::Splitter},
                                                                            {"Energy", CurrencyType::Energy}};
};
template <>
struct EnumNames<ConsumableTargetType> {
    static constexpr std::pair<std::string_view, ConsumableTargetType> values[] = {
        {"SoftCurrency", ConsumableTargetType::SoftCurrency}, {"HardCurrency", ConsumableTargetType::HardCurrency},
        {"Time", ConsumableTargetType::Time},                 {"Energy", ConsumableTargetType::Energy},
        {"Experience", ConsumableTargetType::Experience},     {"Splitter", ConsumableTargetType::Splitter},
        {"TarnelToken", ConsumableTargetType::TarnelToken}};
};
template <>
struct EnumNames<ConsumableOperationType> {
    static constexpr std::pair<std::string_view, ConsumableOperationType> values[] = {
        {"Multiply", ConsumableOperationType::Multiply},
        {"Divide", ConsumableOperationType::Divide},
        {"Add", ConsumableOperationType::Add},
        {"Subtract", ConsumableOperationType::Subtract}};
};

// Reads the members of one JSON object, logging what is wrong with the place it is in.
// A member that is absent keeps the target's value. Keys starting with "_" are comments.
class ObjectReader {
public:
    // Keeps a reference to json, not a copy, so the document must outlive the reader. On a value
    // that is not an object the reader stays usable: find then returns null and the targets keep
    // what they held.
    ObjectReader(const Json& json, std::string where) : _json(json), _where(std::move(where)) {
        if (!_json.is_object()) {
            logError(_where, "expected a JSON object.");
            _valid = false;
        }
    }
    // Compares the object's keys with those passed to find, so a member has to be asked for before
    // the reader goes out of scope, even when its value turns out not to matter.
    ~ObjectReader() {
        // Iterators over a list or a plain value have no key, and key() would throw inside the
        // destructor; the constructor has already logged this case.
        if (!_valid) return;
        for (auto it = _json.begin(); it != _json.end(); ++it)
            if (!_known.count(it.key()) && !it.key().starts_with("_"))
                logWarning(_where, "unknown key \"" + it.key() + "\" ignored.");
    }
    // A copy would carry its own set of known keys and run the destructor's check again, warning
    // about keys that only the other reader had asked for.
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    bool valid() const { return _valid; }
    const std::string& where() const { return _where; }

    // The typed reads pass through here, because this is where a key becomes known. It is recorded
    // whether or not the member is present, so one of the wrong kind gives an error but no
    // unknown-key warning on top. A member written as null counts as present. The pointer returned
    // refers into the document and lasts no longer than it does.
    const Json* find(const char* key) {
        _known.insert(key);
        if (!_valid) return nullptr;
        auto it = _json.find(key);
        if (it == _json.end()) return nullptr;
        return &*it;
    }

    // Like the other typed reads, this writes target only on success, so the caller's initial
    // value is the default: a drop row without "Possibility" keeps the weight 0 its variable was
    // declared with.
    void integer(const char* key, std::int32_t& target) {
        const Json* v = find(key);
        if (!v) return;
        if (const auto n = Utils::JsonInteger<std::int32_t>(*v, Utils::IntegersOnly)) target = *n;
        else fault(key, "a 32-bit integer");
    }
    void number(const char* key, float& target) {
        const Json* v = find(key);
        if (!v) return;
        // Whole numbers pass this test too, so 3 and 3.0 both give 3.0f. A value that is not
        // finite falls through to the same fault as one of the wrong kind.
        if (v->is_number()) {
            const double d = v->get<double>();
            if (std::isfinite(d)) {
                target = static_cast<float>(d);
                return;
            }
        }
        fault(key, "a number");
    }
    void boolean(const char* key, bool& target) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_boolean())
            target = v->get<bool>();
        else
            fault(key, "true or false");
    }
    void text(const char* key, std::string& target) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_string())
            target = v->get<std::string>();
        else
            fault(key, "a text");
    }
    template <class E>
    void enumeration(const char* key, E& target) {
        const Json* v = find(key);
        if (!v) return;
        // A value that is not text and a text that matches no name both end at the one fault
        // below. The comparison is exact, so "soft" is not taken for "Soft".
        if (v->is_string()) {
            const auto name = v->get<std::string>();
            for (const auto& [text, value] : EnumNames<E>::values)
                if (text == name) {
                    target = value;
                    return;
                }
        }
        std::string names;
        // The first name gets no separator, so the table for ElementType gives "Regular,
        // Generator".
        for (const auto& [text, value] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string(text);
        fault(key, "one of " + names);
    }
    // The member as an object or array; null (and logged when present) otherwise.
    const Json* object(const char* key) { return ofKind(key, &Json::is_object, "an object"); }
    const Json* array(const char* key) { return ofKind(key, &Json::is_array, "a list"); }

private:
    // Shared by object and array, which differ only in the Json predicate they hand in. The inner
    // parentheses at the call are needed because a call binds tighter than .*; an empty object or
    // list passes the test and is returned, not treated as absent.
    const Json* ofKind(const char* key, bool (Json::*test)() const noexcept, const char* kind) {
        const Json* v = find(key);
        if (!v) return nullptr;
        if (((*v).*test)()) return v;
        fault(key, kind);
        return nullptr;
    }
    // Only logs; the default survives because the callers do not write to their target on this
    // path.
    void fault(const char* key, const std::string& expected) {
        logError(_where, "\"" + std::string(key) + "\" must be " + expected + "; the default is kept.");
    }

    const Json& _json;
    std::string _where;
    std::set<std::string, std::less<>> _known;
    bool _valid = true;
};

// Holds the state of one load. Ids, kinds and waiting drop tables build up from file to file, so
// each load takes a fresh Loader; the entry points at the end make a temporary one per call, and
// the records outlive it through shared pointers.
class Loader {
public:
    // Returns null only when the container itself is unusable. A section whose own asset fails is
    // left null in the returned container and the sections after it are still read, so callers
    // have to check the sections one by one.
    std::shared_ptr<Game::Configs::ConfigsContainer> load(std::string_view path) {
        const std::string where(path);
        auto root = engine::Resources::loadJson(path);
        if (!root) {
            logError(where, "the container asset could not be loaded.");
            return nullptr;
        }
        if (!root->is_object()) {
            logError(where, "expected a JSON object.");
            return nullptr;
        }
        auto container = std::make_shared<Game::Configs::ConfigsContainer>();
        ObjectReader r(*root, where);
        // Kinds first: everything else refers to them by id.
        if (const Json* files = r.array("ElementFiles"))
            for (const Json& file : *files) {
                if (file.is_string())
                    loadElementFile(file.get<std::string>());
                else
                    logError(where, "\"ElementFiles\" entries must be resource paths.");
            }
        // Has to come after the last element file, when _byId is complete, so that a generator in
        // the first file can drop a kind from the last.
        resolveDropTables();
        // Copies the pointers, not the kinds, so the container holds the same objects that kind
        // hands out to chains, boards and prizes.
        container->Elements = _elements;
        if (const Json* prefabs = r.array("Prefabs"))
            for (size_t i = 0; i < prefabs->size(); ++i) {
                ObjectReader p((*prefabs)[i], where + ": Prefabs[" + std::to_string(i) + "]");
                // An entry that is not an object is skipped, whereas an object with a bad "Type"
                // is kept as Regular, the struct's default.
                if (!p.valid()) continue;
                Game::Configs::ElementPrefab prefab;
                p.enumeration("Type", prefab.Type);
                p.text("Prefab", prefab.Prefab);
                container->Prefabs.push_back(std::move(prefab));
            }
        container->GameConfig = loadAsset<GameConfig>(r, "GameConfig", &Loader::readGameConfig);
        container->IconsConfig = loadAsset<Icons::GameIconsConfig>(r, "IconsConfig", &Loader::readIcons);
        container->InventoryConfig = loadAsset<Inventory::InventoryConfig>(r, "InventoryConfig", &Loader::readInventory);
        container->LevelConfig = loadAsset<LevelConfig>(r, "LevelConfig", &Loader::readLevel);
        container->LevelUpConfig = loadAsset<LevelUp::LevelUpConfig>(r, "LevelUpConfig", &Loader::readLevelUp);
        container->HintsConfig = loadAsset<Hints::HintsConfig>(r, "HintsConfig", &Loader::readHints);
        if (const Json* effects = r.array("EffectConfigs"))
            for (const Json& file : *effects) {
                if (!file.is_string()) {
                    logError(where, "\"EffectConfigs\" entries must be resource paths.");
                    continue;
                }
                // A failed effect leaves no gap: of three paths with the second one bad, the third
                // effect ends up at index 1.
                if (auto effect = loadEffect(file.get<std::string>())) container->EffectConfigs.push_back(effect);
            }
        return container;
    }

    // Reads no element files: the caller's kinds are the whole table, so the level points at the
    // very objects the caller holds. That matters because EvolutionData::Contains compares
    // addresses, not Ids.
    std::shared_ptr<LevelConfig> loadLevel(std::string_view path, const std::vector<ElementConfigPtr>& kinds) {
        // Null entries are passed over, and emplace keeps the first kind when an Id is given
        // twice.
        for (const auto& kind : kinds)
            if (kind) _byId.emplace(kind->Id(), kind);
        const std::string where(path);
        auto json = engine::Resources::loadJson(path);
        if (!json || !json->is_object()) {
            logError(where, "the level asset could not be loaded as a JSON object.");
            return nullptr;
        }
        auto level = std::make_shared<LevelConfig>();
        ObjectReader r(*json, where);
        if (!readLevel(r, *level)) return nullptr;
        return level;
    }

private:
    // A generator with its drop rows still as Id texts and weights. The place is stored along with
    // them so that a reference that fails later can be logged with where it came from.
    struct PendingDrops {
        ElementConfigPtr generator;
        std::string where;
        std::vector<std::pair<std::string, std::int32_t>> rows;
    };

    // Follows one path named in the container and lets read fill a default-built record. json is
    // declared before the reader, so it is destroyed after it; the reader still looks into the
    // document in its destructor. The key's failure does not stop the load, only this section
    // becomes null.
    template <class T>
    std::shared_ptr<T> loadAsset(ObjectReader& container, const char* key, bool (Loader::*read)(ObjectReader&, T&)) {
        std::string path;
        container.text(key, path);
        // path is empty when the member is absent, is not a text or is an empty text, so this one
        // test covers all three.
        if (path.empty()) {
            logError(container.where(), "\"" + std::string(key) + "\" names no asset.");
            return nullptr;
        }
        auto json = engine::Resources::loadJson(path);
        if (!json) {
            logError(container.where(), "\"" + std::string(key) + "\" asset " + path + " could not be loaded.");
            return nullptr;
        }
        auto asset = std::make_shared<T>();
        // From here on messages carry the asset's own path instead of the container's.
        ObjectReader r(*json, path);
        if (!r.valid() || !(this->*read)(r, *asset)) return nullptr;
        return asset;
    }

    // Looks an Id up among the kinds entered so far, so it is of use only once _byId has been
    // filled. A null result has already been logged here, and the callers add no message of their
    // own.
    ElementConfigPtr kind(const Json& reference, const std::string& where) {
        if (!reference.is_string()) {
            logError(where, "an element reference must be an element Id text.");
            return nullptr;
        }
        const auto id = reference.get<std::string>();
        auto it = _byId.find(id);
        if (it == _byId.end()) {
            logError(where, "no element kind has the Id \"" + id + "\"; the reference is dropped.");
            return nullptr;
        }
        return it->second;
    }

    void loadElementFile(const std::string& path) {
        auto json = engine::Resources::loadJson(path);
        if (!json) {
            logError(path, "the element file could not be loaded.");
            return;
        }
        ObjectReader file(*json, path);
        const Json* list = file.array("Elements");
        if (!list) {
            // When the file is not an object at all, the reader's constructor has logged that
            // already.
            if (file.valid()) logError(path, "\"Elements\" must list the element kinds.");
            return;
        }
        for (size_t i = 0; i < list->size(); ++i) readElement((*list)[i], path + ": Elements[" + std::to_string(i) + "]");
    }

    // Reads the whole entry before deciding whether to refuse it, so faults in its settings are
    // logged either way and the refusal can quote the element's name. Drop rows are queued only
    // for an accepted kind; a refused one goes away on return together with its rows.
    void readElement(const Json& json, std::string where) {
        ObjectReader r(json, where);
        if (!r.valid()) return;
        std::string id;
        r.text("Id", id);
        auto config = std::make_shared<ElementConfig>(id);
        r.enumeration("Type", config->Type);
        r.text("AssetName", config->AssetName);
        if (const Json* common = r.object("CommonSettings")) readCommon(*common, where, config->CommonSettings);
        PendingDrops drops{config, where + " GeneratorSettings", {}};
        if (const Json* generator = r.object("GeneratorSettings"))
            readGenerator(*generator, where + " GeneratorSettings", config->GeneratorSettings, drops);
        // Gives, for example, "a.json: Elements[3] (Acorn)", or just the place when the kind has
        // no name.
        const std::string label = config->CommonSettings.Name.empty() ? where : where + " (" + config->CommonSettings.Name + ")";
        if (id.empty()) {
            logError(label, "the element kind has no Id and is refused; give it a fixed GUID.");
            return;
        }
        // The first holder keeps the Id. The table spans the element files, so the order of
        // "ElementFiles", then the order within a file, decides which of two equal Ids wins.
        if (_byId.count(id)) {
            logError(label, "the Id \"" + id + "\" is already taken; this element kind is refused.");
            return;
        }
        // The map and the vector get the same object: the map serves lookups, while the vector
        // keeps the order of reading, which a map sorted by Id would lose.
        _byId.emplace(id, config);
        _elements.push_back(config);
        if (!drops.rows.empty()) _pendingDrops.push_back(std::move(drops));
    }

    void readCurrency(const Json& json, const std::string& where, Elements::CurrencySettings& target) {
        ObjectReader r(json, where);
        r.enumeration("Currency", target.Currency);
        r.integer("Amount", target.Amount);
    }

    // An absent member leaves target untouched. A present one is logged under its parent's place,
    // such as "... CommonSettings SellCostSettings".
    void readCurrencyMember(ObjectReader& parent, const char* key, Elements::CurrencySettings& target) {
        if (const Json* json = parent.object(key)) readCurrency(*json, parent.where() + " " + key, target);
    }

    void readCommon(const Json& json, const std::string& where, Elements::ElementCommonSettings& target) {
        ObjectReader r(json, where + " CommonSettings");
        r.boolean("Expanded", target.Expanded);
        r.text("Description", target.Description);
        readCurrencyMember(r, "SplitCostSettings", target.SplitCostSettings);
        readCurrencyMember(r, "SellCostSettings", target.SellCostSettings);
        readCurrencyMember(r, "UnlockCostSettings", target.UnlockCostSettings);
        r.text("Name", target.Name);
        r.text("Icon", target.Icon);
        r.boolean("IsConsumable", target.IsConsumable);
        if (const Json* consumable = r.object("ConsumableSettings")) {
            // Needs a reader of its own, since each one checks the keys of a single object and
            // does not look into nested ones.
            ObjectReader c(*consumable, r.where() + " ConsumableSettings");
            c.enumeration("Target", target.ConsumableSettings.Target);
            c.enumeration("Operation", target.ConsumableSettings.Operation);
            c.integer("Value", target.ConsumableSettings.Value);
        }
    }

    // Fills the plain members at once but only notes the GenerateItems rows in drops, because the
    // kinds they name may not have been read yet; resolveDropTables turns them into references.
    void readGenerator(const Json& json, const std::string& where, Elements::ElementGeneratorSettings& target,
                       PendingDrops& drops) {
        ObjectReader r(json, where);
        r.boolean("Expanded", target.Expanded);
        r.integer("Stack", target.Stack);
        r.integer("MinDrop", target.MinDrop);
        r.integer("MaxDrop", target.MaxDrop);
        r.integer("ChargeTime", target.ChargeTime);
        r.integer("DropCount", target.DropCount);
        readCurrencyMember(r, "SkipChargeCostSettings", target.SkipChargeCostSettings);
        r.boolean("AdSkip", target.AdSkip);
        r.boolean("Charged", target.Charged);
        r.integer("EnergyCost", target.EnergyCost);
        r.boolean("IsUnlimited", target.IsUnlimited);
        r.boolean("NeedOpen", target.NeedOpen);
        r.integer("OpenTime", target.OpenTime);
        readCurrencyMember(r, "SkipOpenCostSettings", target.SkipOpenCostSettings);
        r.boolean("GenerateBlocked", target.GenerateBlocked);
        if (const Json* items = r.array("GenerateItems"))
            for (size_t i = 0; i < items->size(); ++i) {
                ObjectReader row((*items)[i], where + " GenerateItems[" + std::to_string(i) + "]");
                if (!row.valid()) continue;
                std::string element;
                // A row without "Possibility" is kept with weight 0. One without "Element" is
                // noted with an empty Id, which resolveDropTables cannot find, as readElement
                // refuses kinds without an Id.
                std::int32_t weight = 0;
                row.text("Element", element);
                row.integer("Possibility", weight);
                drops.rows.emplace_back(element, weight);
            }
    }

    // Drop tables may name kinds of any file, the generator itself included.
    void resolveDropTables() {
        // Changes the generators in place through their shared pointers. Unknown Ids are left out
        // and the other rows keep their order and weight: (a, 70), (x, 10), (b, 30) with x unknown
        // becomes (a, 70), (b, 30), with no rescaling.
        for (auto& pending : _pendingDrops)
            for (size_t i = 0; i < pending.rows.size(); ++i) {
                const auto& [id, weight] = pending.rows[i];
                // kind takes a Json value, so the stored text is wrapped in one to reuse its
                // lookup and its messages.
                auto element = kind(Json(id), pending.where + " GenerateItems[" + std::to_string(i) + "]");
                if (element) pending.generator->GeneratorSettings.GenerateItems.emplace_back(element, weight);
            }
        _pendingDrops.clear();
    }

    // Members missing from the asset keep the struct's values, such as 10.0f for SaveInterval. The
    // bool is what loadAsset expects of a reader function; false would make the whole section
    // null.
    bool readGameConfig(ObjectReader& r, GameConfig& config) {
        r.integer("EnergyCap", config.EnergyCap);
        r.integer("EnergyRestoreTime", config.EnergyRestoreTime);
        r.integer("InitialSoftCurrency", config.InitialSoftCurrency);
        r.integer("InitialHardCurrency", config.InitialHardCurrency);
        r.integer("InitialSplittersCount", config.InitialSplittersCount);
        r.text("LevelString", config.LevelString);
        r.number("SaveInterval", config.SaveInterval);
        return true;
    }

    bool readIcons(ObjectReader& r, Icons::GameIconsConfig& config) {
        if (const Json* icons = r.array("InfoPanelCurrencyIcons"))
            for (size_t i = 0; i < icons->size(); ++i) {
                ObjectReader e((*icons)[i], r.where() + ": InfoPanelCurrencyIcons[" + std::to_string(i) + "]");
                if (!e.valid()) continue;
                Icons::IconParameters icon;
                e.enumeration("CurrencyType", icon.CurrencyType);
                e.text("CurrencyIcon", icon.CurrencyIcon);
                config.InfoPanelCurrencyIcons.push_back(std::move(icon));
            }
        return true;
    }

    bool readInventory(ObjectReader& r, Inventory::InventoryConfig& config) {
        r.integer("InitialCapacity", config.InitialCapacity);
        if (const Json* cells = r.array("PaidCells"))
            for (size_t i = 0; i < cells->size(); ++i) {
                Elements::CurrencySettings price;
                // A faulty entry still adds a price, with defaults for what could not be read. The
                // number of cells and the place of later ones therefore follow the file: three
                // entries give three cells even if the second is broken.
                readCurrency((*cells)[i], r.where() + ": PaidCells[" + std::to_string(i) + "]", price);
                config.PaidCells.push_back(price);
            }
        return true;
    }

    bool readHints(ObjectReader& r, Hints::HintsConfig& config) {
        r.number("Interval", config.Interval);
        return true;
    }

    bool readLevelUp(ObjectReader& r, LevelUp::LevelUpConfig& config) {
        if (const Json* levels = r.array("LevelUp"))
            for (size_t i = 0; i < levels->size(); ++i) {
                const std::string where = r.where() + ": LevelUp[" + std::to_string(i) + "]";
                // Not followed by a valid() test: a broken entry still adds a level with default
                // members, so LevelUp[i] stays the i-th entry of the file. Skipping it would move
                // the later levels down by one.
                ObjectReader e((*levels)[i], where);
                LevelUp::LevelUpParameters level;
                e.integer("Experience", level.Experience);
                // Unknown kinds drop out of the prizes, while an Id listed twice gives its kind
                // twice.
                if (const Json* bonuses = e.array("Bonuses"))
                    for (const Json& bonus : *bonuses)
                        if (auto element = kind(bonus, where + " Bonuses")) level.Bonuses.push_back(element);
                config.LevelUp.push_back(std::move(level));
            }
        return true;
    }

    // Serves both entry points: load reaches it through loadAsset, loadLevel calls it directly.
    // Either way _byId must be filled first, for the board entries as well as for the scheme.
    bool readLevel(ObjectReader& r, LevelConfig& config) {
        r.integer("FieldWidth", config.FieldWidth);
        r.integer("FieldHeight", config.FieldHeight);
        std::string scheme;
        r.text("EvolutionsScheme", scheme);
        // With no path, or a scheme asset that cannot be loaded, EvolutionsScheme is null and the
        // level is still returned.
        if (!scheme.empty()) config.EvolutionsScheme = loadScheme(scheme);
        if (const Json* entries = r.array("FieldElementsData"))
            for (size_t i = 0; i < entries->size(); ++i) {
                const std::string where = r.where() + ": FieldElementsData[" + std::to_string(i) + "]";
                ObjectReader e((*entries)[i], where);
                if (!e.valid()) continue;
                Data::LevelElementData entry;
                e.text("EvolutionId", entry.EvolutionId);
                // Uses find instead of text because kind checks for a text itself and logs the
                // place.
                if (const Json* element = e.find("Element")) entry.Element = kind(*element, where);
                e.boolean("IsBlocked", entry.IsBlocked);
                if (const Json* position = e.object("Position")) {
                    ObjectReader p(*position, where + " Position");
                    std::int32_t x = 0;
                    std::int32_t y = 0;
                    p.integer("X", x);
                    p.integer("Y", y);
                    // X is the row and Y the column, as in LevelConfig: X 2, Y 5 means row 2,
                    // column 5. A coordinate left out is 0.
                    entry.Position = FieldElements::GridPoint(x, y);
                }
                // Tested only after the other members have been asked for; leaving earlier would
                // make the reader warn about "IsBlocked" and "Position" as unknown keys.
                if (!entry.Element) continue;
                config.FieldElementsData.push_back(std::move(entry));
            }
        return true;
    }

    // Accepts null, which object returns for an absent or faulty member, and then gives the
    // default rect, so callers can pass that result straight in. The keys are lower-case here,
    // unlike the board's "X" and "Y".
    static Schemes::Data::NodeRect readRect(const Json* json, const std::string& where) {
        Schemes::Data::NodeRect rect;
        if (!json) return rect;
        ObjectReader r(*json, where + " Position");
        r.number("x", rect.x);
        r.number("y", rect.y);
        r.number("width", rect.width);
        r.number("height", rect.height);
        return rect;
    }

    // Null means the asset could not be loaded. A file that is not an object or has no usable
    // "SchemeData" gives a scheme whose SchemeData was not set, so users of a level have to allow
    // for both cases.
    std::shared_ptr<Schemes::SchemeObject> loadScheme(const std::string& path) {
        auto json = engine::Resources::loadJson(path);
        if (!json) {
            logError(path, "the evolution scheme could not be loaded.");
            return nullptr;
        }
        auto scheme = std::make_shared<Schemes::SchemeObject>();
        ObjectReader file(*json, path);
        const Json* dataJson = file.object("SchemeData");
        if (!dataJson) return scheme;  // a scheme without data knows no chains
        auto data = std::make_shared<Schemes::Data::SchemeData>();
        ObjectReader r(*dataJson, path + ": SchemeData");
        if (const Json* nodes = r.array("ElementsNodesData"))
            for (size_t i = 0; i < nodes->size(); ++i) {
                const std::string where = r.where() + " ElementsNodesData[" + std::to_string(i) + "]";
                ObjectReader n((*nodes)[i], where);
                if (!n.valid()) continue;
                auto node = std::make_shared<Schemes::Data::ElementNodeData>();
                std::string id;
                n.text("Id", id);
                // Without an Id in the file the node keeps what it was constructed with instead of
                // having it overwritten by an empty text.
                if (!id.empty()) node->SetId(id);
                // An unknown kind is passed on as null, and the node itself stays in the list.
                if (const Json* element = n.find("ElementConfig")) node->SetElementConfig(kind(*element, where));
                node->SetPosition(readRect(n.object("Position"), where));
                data->ElementsNodesData.push_back(std::move(node));
            }
        if (const Json* nodes = r.array("EvolutionsNodesData"))
            for (size_t i = 0; i < nodes->size(); ++i) {
                const std::string where = r.where() + " EvolutionsNodesData[" + std::to_string(i) + "]";
                ObjectReader n((*nodes)[i], where);
                if (!n.valid()) continue;
                auto node = std::make_shared<Schemes::Data::EvolutionNodeData>();
                // The node takes values through setters, while the reader writes into variables by
                // reference, so the members go through locals first.
                std::string id, name, description;
                bool discovered = false;
                n.text("Id", id);
                n.text("Name", name);
                n.text("Description", description);
                n.boolean("Discovered", discovered);
                node->SetId(id);
                node->SetName(name);
                node->SetDescription(description);
                node->SetDiscovered(discovered);
                node->SetPosition(readRect(n.object("Position"), where));
                data->EvolutionsNodesData.push_back(std::move(node));
            }
        // Edges name their nodes by id text and are stored as read; the ids are not matched
        // against the node lists here.
        if (const Json* edges = r.array("Edges"))
            for (size_t i = 0; i < edges->size(); ++i) {
                ObjectReader e((*edges)[i], r.where() + " Edges[" + std::to_string(i) + "]");
                if (!e.valid()) continue;
                Schemes::Data::EdgeData edge;
                e.text("OutputNodeID", edge.OutputNodeID);
                e.text("InputNodeID", edge.InputNodeID);
                e.text("OutputPortName", edge.OutputPortName);
                e.text("InputPortName", edge.InputPortName);
                data->Edges.push_back(std::move(edge));
            }
        if (const Json* chains = r.array("EvolutionsData"))
            for (size_t i = 0; i < chains->size(); ++i) {
                const std::string where = r.where() + " EvolutionsData[" + std::to_string(i) + "]";
                ObjectReader c((*chains)[i], where);
                if (!c.valid()) continue;
                auto chain = std::make_shared<Data::EvolutionData>();
                c.text("Id", chain->Id);
                c.text("Name", chain->Name);
                c.text("Description", chain->Description);
                c.boolean("Discovered", chain->Discovered);
                // Only logged: the chain is still added to the list.
                if (chain->Id.empty()) logError(where, "the chain has no Id; its progress cannot be saved.");
                // Order counts, since the chain runs from the lowest kind up. A dropped reference
                // closes the gap: a, x, b with x unknown becomes a, b, so b directly follows a.
                if (const Json* kinds = c.array("Chain"))
                    for (const Json& k : *kinds)
                        if (auto element = kind(k, where + " Chain")) chain->Chain.push_back(element);
                data->EvolutionsData.push_back(std::move(chain));
            }
        scheme->SchemeData = std::move(data);
        return scheme;
    }

    // Picks the record type by "Class", reads that type's curves, then the members shared by all
    // effects. A null result has been logged, and load leaves the effect out.
    Effects::EffectConfigPtr loadEffect(const std::string& path) {
        auto json = engine::Resources::loadJson(path);
        if (!json) {
            logError(path, "the effect config could not be loaded.");
            return nullptr;
        }
        ObjectReader r(*json, path);
        if (!r.valid()) return nullptr;
        std::string className;
        r.text("Class", className);
        // Replaces target only when the value can be read as a curve; otherwise the effect keeps
        // the curve it was built with.
        auto curve = [&](const char* key, engine::AnimationCurve& target) {
            const Json* value = r.object(key);
            if (!value) return;
            if (auto read = engine::AnimationCurve::fromJson(*value))
                target = std::move(*read);
            else
                logError(path, "\"" + std::string(key) + "\" is not a curve.");
        };
        // The two moves are distinct kinds with the same three curves.
        auto moveCurves = [&](auto move) {
            curve("PositionXCurve", move->PositionXCurve);
            curve("PositionYCurve", move->PositionYCurve);
            curve("ScaleCurve", move->ScaleCurve);
            // Handed back as the concrete pointer type; the assignment to effect converts it to
            // the base pointer.
            return move;
        };
        Effects::EffectConfigPtr effect;
        // Only the chosen class's curves are asked for, so a "CurveY" in a MoveEffectConfig file
        // is warned about as unknown.
        if (className == "JumpEffectConfig") {
            auto jump = std::make_shared<Effects::JumpEffectConfig>();
            curve("CurveY", jump->CurveY);
            curve("ScaleCurve", jump->ScaleCurve);
            effect = jump;
        } else if (className == "MoveEffectConfig") {
            effect = moveCurves(std::make_shared<Effects::MoveEffectConfig>());
        } else if (className == "MoveToUiEffectConfig") {
            effect = moveCurves(std::make_shared<Effects::MoveToUiEffectConfig>());
        } else if (className == "EffectConfig") {
            effect = std::make_shared<Effects::EffectConfig>();
        } else {
            logError(path, "\"Class\" must be JumpEffectConfig, MoveEffectConfig, MoveToUiEffectConfig or EffectConfig.");
            return nullptr;
        }
        // These belong to the base record, so they are read once for all classes, after the
        // branches have set effect.
        r.text("Name", effect->Name);
        r.number("Duration", effect->Duration);
        return effect;
    }

    // Accepted kinds in the order read; stays empty in loadLevel.
    std::vector<ElementConfigPtr> _elements;
    // The table behind kind. An Id is entered once and its kind is not replaced afterwards.
    std::map<std::string, ElementConfigPtr, std::less<>> _byId;
    // Filled by readElement and emptied by resolveDropTables.
    std::vector<PendingDrops> _pendingDrops;
};

}  // namespace

std::shared_ptr<LevelConfig> ConfigsLoader::LoadLevel(std::string_view resourcePath,
                                                      const std::vector<Elements::ElementConfigPtr>& kinds) {
    return Loader().loadLevel(resourcePath, kinds);
}

std::shared_ptr<Game::Configs::ConfigsContainer> ConfigsLoader::LoadContainer(std::string_view resourcePath) {
    return Loader().load(resourcePath);
}

}  // namespace Blendora::Core::Configs
