/*
 * Reads the creature catalogue from JSON into plain lists, indexes them by key and answers lookups
 * from the indexes. Load takes the result that LoadInBackground had a worker prepare, or reads the
 * file on the spot; either way Read hands the JSON to FromJson, which fills the lists and ends
 * with BuildLookups. The finders call EnsureLookups first, so they also work after Disable. Part,
 * add-on and colour maps hold list positions, so a changed list needs BuildLookups again.
 * Registered clips live apart from the lists and a rebuild does not touch them.
 */
#include "mixer/catalog/MorbleCatalog.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tasks/WorkerPool.h"
#include "mixer/catalog/MorblePartKeys.h"

namespace Halvane::MorbleMixer3D {

using nlohmann::json;

// Clearing first keeps a rebuild from holding keys of entries since removed. Assigning through []
// lets a later entry overwrite, while try_emplace leaves the first in place: colours at positions
// 0 and 3 that both have index 7 give 7 -> 0.
void MorbleCatalog::BuildLookups() {
    _bodyMap.clear();
    _partMap.clear();
    _addonMap.clear();
    _colorMap.clear();
    for (const MorbleBodyEntry& b : _bodies)
        if (b.data) _bodyMap[static_cast<int32_t>(b.type)] = b.data;
    // An entry whose record had no rigs array stays out of the map, so TryResolvePart moves on to
    // its fallbacks; an empty array still counts as catalogued.
    for (size_t i = 0; i < _parts.size(); ++i)
        if (_parts[i].rigs && !_parts[i].name.empty()) _partMap[_parts[i].name] = i;
    for (size_t i = 0; i < _addons.size(); ++i)
        if (!_addons[i].name.empty()) _addonMap[_addons[i].name] = i;
    for (size_t i = 0; i < _colors.size(); ++i) _colorMap.try_emplace(_colors[i].index, i);
    _lookupsBuilt = true;
}

// The lists stay, so the next finder builds the lookups again, but the registered clips have to be
// registered anew.
void MorbleCatalog::Disable() {
    _bodyMap.clear();
    _partMap.clear();
    _addonMap.clear();
    _colorMap.clear();
    _lookupsBuilt = false;
    _registeredAnimations.reset();
}

void MorbleCatalog::EnsureLookups() {
    if (!_lookupsBuilt) BuildLookups();
}

bool MorbleCatalog::HasPart(std::string_view className, int32_t variant, int32_t skin, int32_t level,
                            MorblePartType type) {
    EnsureLookups();
    // PartKey takes the skin first, unlike this method; variant and skin are both int32_t, so a
    // swap would compile unnoticed.
    return _partMap.count(MorblePartKeys::PartKey(skin, className, variant, level, type)) != 0;
}

// Skin 3 at level 4 tries (3, 4), (3, 1), (0, 4) and (0, 1) in that order and stops at the first
// hit. The entry points into _parts and holds until that list changes.
bool MorbleCatalog::TryResolvePart(const MorblePartDescriptor& part, const MorblePartEntry*& entry, int32_t& skin,
                                   int32_t& level) {
    EnsureLookups();
    const int32_t s = part.skin < 0 ? 0 : part.skin;
    const int32_t l = part.level < 2 ? 1 : part.level;
    const auto attempt = [&](int32_t trySkin, int32_t tryLevel) {
        const auto it = _partMap.find(MorblePartKeys::PartKey(trySkin, part.className, part.variant, tryLevel, part.type));
        // A position past the end means the list shrank after the maps were built; that is a miss,
        // not a read beyond the list.
        if (it == _partMap.end() || it->second >= _parts.size()) return false;
        entry = &_parts[it->second];
        skin = trySkin;
        level = tryLevel;
        return true;
    };
    if (attempt(s, l)) return true;
    if (l > 1 && attempt(s, 1)) return true;
    // For a skin of 0 or below the attempts above have already covered skin 0.
    if (part.skin > 0) {
        if (attempt(0, l)) return true;
        if (l > 1 && attempt(0, 1)) return true;
    }
    entry = nullptr;
    skin = s;
    level = l;
    return false;
}

MorbleDescriptor MorbleCatalog::CoerceDescriptor(const MorbleDescriptor& descriptor) { return descriptor; }

// The map shares ownership of the data instead of holding a position, so the returned pointer is
// borrowed from the catalogue. An entry without data was never mapped and gives null.
const MorbleBodyData* MorbleCatalog::FindBody(MorbleBodyType type) {
    EnsureLookups();
    const auto it = _bodyMap.find(static_cast<int32_t>(type));
    return it == _bodyMap.end() ? nullptr : it->second.get();
}

const MorbleAddonEntry* MorbleCatalog::FindAddon(std::string_view key) {
    EnsureLookups();
    // The map's default hash takes only std::string keys, hence the copy.
    const auto it = _addonMap.find(std::string(key));
    return it == _addonMap.end() || it->second >= _addons.size() ? nullptr : &_addons[it->second];
}

// After SetupEmpty the map still has its old positions; the size check turns those into null.
const MorbleColorVariant* MorbleCatalog::FindColor(int32_t index) {
    EnsureLookups();
    const auto it = _colorMap.find(index);
    return it == _colorMap.end() || it->second >= _colors.size() ? nullptr : &_colors[it->second];
}

// ---- clip registry ---------------------------------------------------------------------------

void MorbleCatalog::RegisterAnimations(MorbleBodyType body, const std::vector<MorbleNamedClip>* clips) {
    if (!clips) return;
    if (!_registeredAnimations) _registeredAnimations.emplace();
    ClipMap& map = (*_registeredAnimations)[static_cast<int32_t>(body)];
    for (const MorbleNamedClip& c : *clips) {
        if (c.name.empty() || !c.clip) continue;
        // Keys compare ignoring case, so with "idle" present emplace alone would refuse "Idle" and
        // keep the old clip.
        map.erase(c.name);  // the new spelling of the name replaces the old one
        map.emplace(c.name, c.clip);
    }
}

void MorbleCatalog::RegisterAnimation(MorbleBodyType body, std::string_view name,
                                      std::shared_ptr<const engine::AnimationClip> clip) {
    if (name.empty() || !clip) return;
    // Goes through the list version so that replacing a name follows one rule.
    const std::vector<MorbleNamedClip> one{{std::string(name), std::move(clip)}};
    RegisterAnimations(body, &one);
}

bool MorbleCatalog::UnregisterAnimation(MorbleBodyType body, std::string_view name) {
    if (name.empty() || !_registeredAnimations) return false;
    const auto it = _registeredAnimations->find(static_cast<int32_t>(body));
    if (it == _registeredAnimations->end()) return false;
    const auto clip = it->second.find(name);
    if (clip == it->second.end()) return false;
    it->second.erase(clip);
    return true;
}

void MorbleCatalog::ClearRegisteredAnimations() { _registeredAnimations.reset(); }

void MorbleCatalog::ClearRegisteredAnimations(MorbleBodyType body) {
    if (_registeredAnimations) _registeredAnimations->erase(static_cast<int32_t>(body));
}

// The caller gets a share in the clip, so it stays usable after the name is unregistered.
std::shared_ptr<const engine::AnimationClip> MorbleCatalog::GetRegisteredAnimClip(MorbleBodyType body,
                                                                                 std::string_view name) const {
    if (name.empty() || !_registeredAnimations) return nullptr;
    const auto it = _registeredAnimations->find(static_cast<int32_t>(body));
    if (it == _registeredAnimations->end()) return nullptr;
    const auto clip = it->second.find(name);
    return clip == it->second.end() ? nullptr : clip->second;
}

// ---- the catalogue file --------------------------------------------------------------------

namespace {

// `what` has to end in its verb, as in "A rig ... was", for the message to read as a sentence.
void Skip(const std::string& what) { engine::Log::warning("[MorbleCatalog] " + what + " skipped."); }

// No catalogue nests this deep; deeper text is refused before any of it is read.
constexpr size_t MaxNesting = 64;
// Part series may make at most this many rigs in all, entries times their rigs (every class,
// variant and part type a gene can name, in a few skins and levels, needs far fewer).
constexpr size_t MaxSeriesRigs = 200000;
// The variants a gene can carry (8 bits).
constexpr int32_t LastGeneVariant = 255;

// Whether arrays and objects nest deeper than `limit` levels, found without recursion.
bool NestedDeeperThan(const json& root, size_t limit) {
    // A list of pending values stands in for the call stack, so deep text cannot exhaust the stack
    // here. The root is level 1: with a limit of 64, an array or object on level 65 ends the
    // search with true, while a plain number there does not.
    std::vector<std::pair<const json*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        // Copied, not bound by reference, because pop_back destroys the element.
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth > limit) return true;
        for (const json& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// A member by reference (a copy of a large member would copy all of it); null when absent.
const json& Member(const json& o, const char* key) {
    // Static, so the returned reference outlives the call. A value that is not an object also
    // answers null, which lets callers chain: a rig written as 5 becomes null here, nothing in
    // EnumValue, and is skipped.
    static const json none;
    if (!o.is_object()) return none;
    const auto it = o.find(key);
    return it == o.end() ? none : *it;
}

std::string Text(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reading 64 bits first shows a number too wide for the result: 3000000000 gives the fallback, not
// a wrapped value. So does 1.0, which is stored as a float, and so does a member of anything that
// is not an object.
int32_t Int(const json& o, const char* key, int32_t fallback = 0) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return fallback;
    const auto v = it->get<int64_t>();
    return v < INT32_MIN || v > INT32_MAX ? fallback : static_cast<int32_t>(v);
}

// Falls back to a static empty array, so callers can loop without checking.
const json& List(const json& o, const char* key) {
    static const json empty = json::array();
    const auto it = o.find(key);
    return it != o.end() && it->is_array() ? *it : empty;
}

MorbleTemplateRef TemplateRef(const json& j) {
    if (!j.is_object()) return {};
    return {Text(j, "model"), Text(j, "node")};
}

// Takes either a name, through `parse`, or a number below `count`: with a count of 4, 3 is
// accepted and 4 gives nothing. The bound keeps the cast within the enum's values.
template <class Enum>
std::optional<Enum> EnumValue(const json& j, std::optional<Enum> (*parse)(std::string_view), int count) {
    if (j.is_string()) return parse(j.get<std::string>());
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v >= 0 && v < count) return static_cast<Enum>(v);
    }
    return std::nullopt;
}

std::shared_ptr<engine::Material> MaterialFrom(const json& j) {
    auto m = std::make_shared<engine::Material>(Text(j, "name"), Text(j, "shader"));
    if (const auto c = j.find("colors"); c != j.end() && c->is_object())
        for (const auto& [key, value] : c->items()) {
            if (!value.is_array() || value.size() < 3) continue;
            // Starting from 1 makes a three-number colour opaque and fills in for a component that
            // is not a number: [0.2, "x", 0.4] becomes (0.2, 1, 0.4, 1). Numbers after the fourth
            // are ignored.
            glm::vec4 rgba(1.f);
            for (size_t i = 0; i < std::min<size_t>(value.size(), 4); ++i)
                if (value[i].is_number()) rgba[static_cast<int>(i)] = value[i].get<float>();
            m->setColor(key, rgba);
        }
    if (const auto f = j.find("floats"); f != j.end() && f->is_object())
        for (const auto& [key, value] : f->items())
            if (value.is_number()) m->setFloat(key, value.get<float>());
    if (const auto t = j.find("textures"); t != j.end() && t->is_object())
        for (const auto& [key, value] : t->items())
            if (value.is_string()) m->setTexture(key, value.get<std::string>());
    return m;
}

}  // namespace

// Only a root of the wrong kind or depth fails the whole call; a bad entry costs no more than
// itself.
std::optional<MorbleCatalog> MorbleCatalog::FromJson(const json& root) {
    if (!root.is_object()) {
        engine::Log::error("[MorbleCatalog] The catalogue is not a JSON object.");
        return std::nullopt;
    }
    if (NestedDeeperThan(root, MaxNesting)) {
        engine::Log::error("[MorbleCatalog] The catalogue is nested deeper than " + std::to_string(MaxNesting) +
                           " levels.");
        return std::nullopt;
    }
    MorbleCatalog catalog;

    // Materials are listed once and named by the records that use them.
    std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> library;
    // Has to be filled before the add-ons and forced materials below look names up in it. emplace
    // keeps the first material of a repeated name.
    for (const json& m : List(root, "_materials"))
        if (m.is_object() && !Text(m, "name").empty()) library.emplace(Text(m, "name"), MaterialFrom(m));
    // A name gives the library's own object, shared by the records that use it; an inline object
    // makes a separate material.
    const auto material = [&](const json& j) -> std::shared_ptr<engine::Material> {
        if (j.is_object()) return MaterialFrom(j);
        if (!j.is_string()) return nullptr;
        const auto it = library.find(j.get<std::string>());
        if (it == library.end()) engine::Log::warning("[MorbleCatalog] No material named " + j.get<std::string>() + ".");
        return it == library.end() ? nullptr : it->second;
    };

    for (const json& c : List(root, "_colors")) {
        if (!c.is_object()) {
            Skip("A colour entry that is not an object was");
            continue;
        }
        catalog._colors.push_back({Int(c, "index"), Text(c, "key"), Int(c, "skin"), Text(c, "class"),
                                   Int(c, "color_value"), Text(c, "primary1"), Text(c, "primary2")});
    }

    // Without this object the optional stays unset, which differs from parameters left at their
    // defaults.
    if (const auto p = root.find("_defaultInstantiationParams"); p != root.end() && p->is_object()) {
        MorbleInstantiationParams params;
        if (const auto cm = p->find("combineMeshes"); cm != p->end() && cm->is_boolean()) params.combineMeshes = *cm;
        for (const json& o : List(*p, "partLayerOverrides")) {
            const auto type = o.is_object() ? EnumValue<MorblePartType>(Member(o, "type"), ParseMorblePartType,
                                                                        MorblePartTypeCount)
                                            : std::nullopt;
            if (!type) {
                Skip("A layer override with an unknown part type was");
                continue;
            }
            params.partLayerOverrides.push_back({*type, Int(o, "layer")});
        }
        catalog._defaultInstantiationParams = params;
    }

    for (const json& b : List(root, "_bodies")) {
        const auto type = b.is_object() ? EnumValue<MorbleBodyType>(Member(b, "type"), ParseMorbleBodyType,
                                                                    MorbleBodyTypeCount)
                                        : std::nullopt;
        if (!type) {
            Skip("A body entry with an unknown body type was");
            continue;
        }
        // A body without a data object is still listed, with null data, and BuildLookups passes it
        // over.
        MorbleBodyEntry entry{*type, nullptr};
        if (const auto d = b.find("data"); d != b.end() && d->is_object()) {
            entry.data = std::make_shared<MorbleBodyData>();
            entry.data->prefab = TemplateRef(Member(*d, "prefab"));
            for (const json& a : List(*d, "animations")) {
                if (!a.is_object()) continue;
                const json& clip = Member(a, "clip");
                entry.data->animations.push_back(
                    {Text(a, "name"), clip.is_object() ? MorbleClipRef{Text(clip, "model"), Text(clip, "clip")}
                                                       : MorbleClipRef{}});
            }
            // Has to follow the loop, since it builds the name map from the finished list.
            entry.data->OnEnable();
        }
        catalog._bodies.push_back(std::move(entry));
    }

    // A part record is one entry under its name, or a series: one entry per variant of a class
    // and part type in one skin and level, all hanging the same models.
    const auto rigsOf = [](const json& p, const std::string& what) {
        // The optional keeps two cases apart: no rigs array gives nothing, and the part is not
        // mapped; an array with no usable rig gives an empty list, and the part is found with no
        // models.
        std::optional<std::vector<MorbleRigData>> out;
        const json& rigs = Member(p, "rigs");
        if (!rigs.is_array()) return out;
        out.emplace();
        for (const json& r : rigs) {
            const auto type = EnumValue<MorbleRigType>(Member(r, "type"), ParseMorbleRigType, MorbleRigTypeCount);
            if (!type) {
                Skip("A rig of part " + what + " with an unknown rig type was");
                continue;
            }
            out->push_back({*type, TemplateRef(Member(r, "prefab"))});
        }
        return out;
    };
    size_t seriesRigs = 0;
    for (const json& p : List(root, "_parts")) {
        if (!p.is_object()) continue;
        if (!p.contains("variants")) {
            const std::string name = Text(p, "name");
            // The name becomes the lookup key as written, so it has to be spelled the way PartKey
            // builds it.
            catalog._parts.push_back({name, rigsOf(p, name)});
            continue;
        }
        const std::string className = Text(p, "class");
        const auto type = EnumValue<MorblePartType>(Member(p, "type"), ParseMorblePartType, MorblePartTypeCount);
        const json& variants = Member(p, "variants");
        // The fallbacks are values the check below refuses, so a missing bound or step rejects the
        // series. 64 bits let variant += step pass `last` without overflow even for a step of
        // 2147483647.
        const int64_t first = Int(variants, "first", -1), last = Int(variants, "last", -1),
                      step = Int(variants, "step", 0);
        if (!type || first < 0 || last < first || last > LastGeneVariant || step < 1) {
            Skip("A part series of class \"" + className + "\" without a part type or gene variants was");
            continue;
        }
        const auto rigs = rigsOf(p, "series " + className + " " + std::string(ToString(*type)));
        // First 0, last 10 and step 4 give 10 / 4 + 1 = 3 variants (0, 4, 8); with 2 rigs that
        // counts as 6, since each entry gets its own copy of the rigs. Counting at least 1 per
        // entry keeps series without rigs under the limit too.
        const auto made = static_cast<size_t>((last - first) / step + 1) * std::max<size_t>(1, rigs ? rigs->size() : 0);
        // Tested before any entry is made. A refused series adds nothing to the total, so a
        // smaller one after it may still fit.
        if (seriesRigs + made > MaxSeriesRigs) {
            Skip("A part series of class \"" + className + "\" beyond " + std::to_string(MaxSeriesRigs) +
                 " rigs in all was");
            continue;
        }
        seriesRigs += made;
        // The defaults, skin 0 and level 1, are the last pair TryResolvePart falls back to.
        const int32_t skin = Int(p, "skin"), level = Int(p, "level", 1);
        for (int64_t variant = first; variant <= last; variant += step)
            catalog._parts.push_back(
                {MorblePartKeys::PartKey(skin, className, static_cast<int32_t>(variant), level, *type), rigs});
    }

    for (const json& a : List(root, "_addons")) {
        if (!a.is_object()) continue;
        MorbleAddonEntry entry{Text(a, "name"), {}, {}};
        // A material that cannot be resolved stays in the entry as null, with its name.
        for (const json& m : List(a, "materials"))
            if (m.is_object()) entry.materials.push_back({Text(m, "name"), material(Member(m, "material"))});
        for (const json& t : List(a, "prefabs")) entry.prefabs.push_back(TemplateRef(t));
        catalog._addons.push_back(std::move(entry));
    }

    // Here, unlike in the add-ons, an unresolved material is left out.
    for (const json& m : List(root, "_forceIncludedMaterials"))
        if (auto resolved = material(m)) catalog._forceIncludedMaterials.push_back(std::move(resolved));

    // Comes last because the maps record positions in the lists filled above.
    catalog.BuildLookups();
    return catalog;
}

namespace {

// Runs on a worker as well as on the caller's thread.
std::optional<MorbleCatalog> Read(std::string_view resourcePath) {
    const auto json = engine::Resources::loadJson(resourcePath);
    if (!json) return std::nullopt;  // the store has said why
    return MorbleCatalog::FromJson(*json);
}

// The catalogue read ahead on a worker, until a Load of its path takes it.
struct ReadAhead {
    // Guards the path and the future, which have to change together.
    std::mutex mutex;
    std::string path;
    // Not valid means that nothing is waiting to be taken.
    std::future<std::optional<MorbleCatalog>> catalog;
};

// Made on the first call, so it does not depend on the order in which other statics are set up.
ReadAhead& Ahead() {
    static ReadAhead ahead;
    return ahead;
}

// Moving the future out empties the slot, so a read is handed over once. Another path leaves the
// slot as it is, and the caller then reads its own file.
std::future<std::optional<MorbleCatalog>> TakeAhead(std::string_view resourcePath) {
    ReadAhead& ahead = Ahead();
    std::lock_guard lock(ahead.mutex);
    if (!ahead.catalog.valid() || ahead.path != resourcePath) return {};
    ahead.path.clear();
    return std::move(ahead.catalog);
}

void DropAhead() {
    // Declared outside the block so that the wait comes after the lock is released; otherwise a
    // TakeAhead would be held up for the whole read.
    std::future<std::optional<MorbleCatalog>> dropped;
    {
        ReadAhead& ahead = Ahead();
        std::lock_guard lock(ahead.mutex);
        ahead.path.clear();
        dropped = std::move(ahead.catalog);
    }
    // The worker's read ends before the catalogue goes (a job the pool dropped ends it too).
    if (dropped.valid()) dropped.wait();
}

}  // namespace

std::optional<MorbleCatalog> MorbleCatalog::Load(std::string_view resourcePath) {
    if (auto ahead = TakeAhead(resourcePath); ahead.valid()) {
        // A packaged_task destroyed before it ran leaves a broken promise, which get throws as
        // future_error. Other exceptions from the read go on to the caller.
        try {
            return ahead.get();
        } catch (const std::future_error&) {
            // The pool stopped before it read the file: read it here.
        }
    }
    return Read(resourcePath);
}

void MorbleCatalog::LoadInBackground(std::string_view resourcePath) {
    // Waits for an earlier read to end, so this call can block.
    DropAhead();
    // A packaged_task cannot be copied, so sharing it keeps the posted lambda copyable. The path
    // is copied into a string because the caller's view may be gone when the worker runs.
    auto read = std::make_shared<std::packaged_task<std::optional<MorbleCatalog>()>>(
        [path = std::string(resourcePath)] { return Read(path); });
    std::future<std::optional<MorbleCatalog>> catalog = read->get_future();
    // On this return the slot stays empty, as DropAhead left it.
    if (!engine::WorkerPool::post([read] { (*read)(); })) return;  // no workers: Load reads it itself
    ReadAhead& ahead = Ahead();
    std::lock_guard lock(ahead.mutex);
    ahead.path = std::string(resourcePath);
    ahead.catalog = std::move(catalog);
}

}  // namespace Halvane::MorbleMixer3D

namespace {
// Exists for its initialiser, which registers DropAhead with the engine's resets during static
// initialisation.
[[maybe_unused]] const bool kResetRegistered = engine::GlobalResets::add(
    engine::ResetStage::Services, "Halvane::MorbleMixer3D::MorbleCatalog read ahead", &Halvane::MorbleMixer3D::DropAhead);
}  // namespace
