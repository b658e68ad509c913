#include "board/art/GameArt.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "board/art/ArtCache.h"
#include "board/art/ElementIconArt.h"
#include "board/art/FieldElementIconComponent.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Image.h"

namespace Blendora::Game::Art {
namespace {

constexpr int kPage = 2048;
constexpr int kSlots = kPage / GameArt::IconPixels;  // per row and per column

// Square slots of IconPixels on pages 2048 pixels wide, filled in order. A page starts one
// row of slots tall and grows a row at a time as rows fill, up to 2048: it holds what was
// drawn, not room for every icon (a row is 1 MiB here and as much again in the driver). Slots
// keep their pixel rects as it grows; sprites read their uvs from the page's size when they
// are drawn. Icons added together (comingAfter: how many follow this one) grow the page once
// to the rows they fill, not a row at a time, each growth copying the page.
class IconAtlas {
public:
    engine::Sprite add(const engine::Image& image, const std::string& name, int comingAfter = 0) {
        const int slot = _count++;
        const int perPage = kSlots * kSlots;
        const size_t page = static_cast<size_t>(slot / perPage);
        const int inPage = slot % perPage;
        const int x = (inPage % kSlots) * GameArt::IconPixels, y = (inPage / kSlots) * GameArt::IconPixels;
        const int lastInPage = std::min(perPage - 1, inPage + std::max(0, comingAfter));
        const int height = (lastInPage / kSlots + 1) * GameArt::IconPixels;
        if (page == _pages.size())
            _pages.push_back(engine::Texture::create(engine::Image(kPage, height),
                                                     "element-icons-" + std::to_string(page)));
        engine::Texture& texture = *_pages[page];
        if (y + GameArt::IconPixels > texture.height()) {
            engine::Image taller(kPage, height);
            taller.blit(texture.image(), 0, 0);
            texture.setImage(std::move(taller));
        }
        texture.update(image, x, y);
        engine::Sprite sprite;
        sprite.texture = _pages[page];
        sprite.rect = {x, y, image.width(), image.height()};
        sprite.name = name;
        return sprite;
    }

private:
    std::vector<std::shared_ptr<engine::Texture>> _pages;
    int _count = 0;
};

struct Library {
    IconAtlas icons;
    std::map<std::string, engine::Sprite, std::less<>> normal;
    std::map<std::string, engine::Sprite, std::less<>> blocked;
    std::map<UiPiece, engine::Sprite> ui;
    std::shared_ptr<engine::Texture> uiPage;
};

Library& library() {
    static Library lib;
    return lib;
}

std::string iconCacheKey(const IconName& name, int size, bool withBadge) {
    return "icon|" + name.Chain + "|" + std::to_string(name.Tier) + "|" + std::to_string(size) +
           (withBadge ? "|badge" : "|plain");
}

// Runs job(0) .. job(count - 1), each once, on the calling thread and the workers it asks for
// help, whoever is free taking the next; returns when all are done. A job that throws is false
// in the answer. Each job writes only its own slot of the caller's results, and a worker that
// comes late finds nothing left to take and touches nothing of the caller's.
std::vector<bool> runTogether(size_t count, const std::function<void(size_t)>& job) {
    struct Shared {
        std::function<void(size_t)> Job;
        size_t Count = 0;
        std::vector<char> Ok;
        std::atomic<size_t> Next{0};
        std::atomic<size_t> Done{0};
        std::mutex Mutex;
        std::condition_variable Finished;
        void work() {
            for (size_t i = Next.fetch_add(1); i < Count; i = Next.fetch_add(1)) {
                try {
                    Job(i);
                    Ok[i] = 1;
                } catch (...) {
                    Ok[i] = 0;
                }
                if (Done.fetch_add(1) + 1 == Count) {
                    const std::lock_guard lock(Mutex);
                    Finished.notify_all();
                }
            }
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->Job = job;
    shared->Count = count;
    shared->Ok.assign(count, 0);
    // From a worker, or with none, everything runs here.
    const size_t helpers = engine::WorkerPool::isWorkerThread()
                               ? 0
                               : std::min(engine::WorkerPool::threadCount(), count > 0 ? count - 1 : 0);
    for (size_t i = 0; i < helpers; ++i) engine::WorkerPool::post([shared] { shared->work(); });
    shared->work();
    {
        std::unique_lock lock(shared->Mutex);
        shared->Finished.wait(lock, [&] { return shared->Done.load() == count; });
    }
    return {shared->Ok.begin(), shared->Ok.end()};
}

// Drawn, or taken from the disk cache when an earlier run drew it with this art (the same
// for the interface pieces below).
engine::Image drawnIcon(const IconName& name, int size, bool withBadge) {
    const std::string key = iconCacheKey(name, size, withBadge);
    if (auto cached = ArtCache::Load(key)) return std::move(*cached);
    engine::Image icon = ElementIconArt::DrawInBands(name, size, withBadge);
    ArtCache::Store(key, icon);
    return icon;
}

engine::Image drawnIcon(std::string_view path) { return drawnIcon(IconName::Parse(path), GameArt::IconPixels, true); }

std::optional<engine::Image> drawnCurrency(std::string_view currency, int size) {
    const std::string key = "currency|" + std::string(currency) + "|" + std::to_string(size);
    if (auto cached = ArtCache::Load(key)) return cached;
    auto icon = ElementIconArt::DrawCurrency(currency, size);
    if (icon) ArtCache::Store(key, *icon);
    return icon;
}

// The icon's pixels: cut from its page when it is on one, else cached or drawn.
engine::Image iconPixels(std::string_view path) {
    const Library& lib = library();
    if (auto it = lib.normal.find(path); it != lib.normal.end() && !it->second.texture->image().empty()) {
        engine::Image out(it->second.rect.width, it->second.rect.height);
        out.blit(it->second.texture->image(), it->second.rect, 0, 0);
        return out;
    }
    return drawnIcon(path);
}

std::string uiCacheKey(UiPiece piece) { return std::string("ui|") + UiArt::Name(piece); }

void buildUiPage() {
    Library& lib = library();
    // Shelf packing of every piece into one page 1024 wide, with a pixel of air around each;
    // the page is only as tall as its shelves (rounded up to a power of two).
    constexpr int page = 1024;
    int x = 0, y = 0, shelf = 0;
    // The pieces come from the cache, else (they use no fonts) are drawn on the workers together.
    constexpr size_t count = static_cast<size_t>(UiPiece::Count);
    std::vector<UiPieceArt> arts(count);
    std::vector<size_t> toDraw;
    for (size_t i = 0; i < count; ++i) {
        const auto piece = static_cast<UiPiece>(i);
        if (auto cached = ArtCache::Load(uiCacheKey(piece)))
            arts[i] = {std::move(*cached), UiArt::Border(piece)};
        else
            toDraw.push_back(i);
    }
    const std::vector<bool> drawn = runTogether(
        toDraw.size(), [&](size_t i) { arts[toDraw[i]] = UiArt::Draw(static_cast<UiPiece>(toDraw[i])); });
    for (size_t i = 0; i < toDraw.size(); ++i) {
        const auto piece = static_cast<UiPiece>(toDraw[i]);
        if (!drawn[i]) arts[toDraw[i]] = UiArt::Draw(piece);
        ArtCache::Store(uiCacheKey(piece), arts[toDraw[i]].Image);
    }
    std::map<UiPiece, std::pair<engine::RectI, engine::SpriteBorder>> placed;
    for (size_t i = 0; i < count; ++i) {
        const auto piece = static_cast<UiPiece>(i);
        UiPieceArt& art = arts[i];
        if (x + art.Image.width() + 2 > page) x = 0, y += shelf, shelf = 0;
        placed[piece] = {{x + 1, y + 1, art.Image.width(), art.Image.height()}, art.Border};
        x += art.Image.width() + 2;
        shelf = std::max(shelf, art.Image.height() + 2);
    }
    int height = 1;
    while (height < y + shelf) height *= 2;
    engine::Image atlas(page, std::min(height, page));
    for (int i = 0; i < static_cast<int>(UiPiece::Count); ++i) {
        const engine::RectI& rect = placed[static_cast<UiPiece>(i)].first;
        atlas.blit(arts[static_cast<size_t>(i)].Image, rect.x, rect.y);
    }
    lib.uiPage = engine::Texture::create(std::move(atlas), "ui-pieces");
    for (auto& [piece, where] : placed) {
        engine::Sprite sprite;
        sprite.texture = lib.uiPage;
        sprite.rect = where.first;
        sprite.border = where.second;
        sprite.name = UiArt::Name(piece);
        lib.ui[piece] = sprite;
    }
}

void registerIconTemplate(const std::string& path) {
    engine::Templates::registerTemplate(path, [path](engine::GameObject& root) {
        const engine::Sprite normal = GameArt::ElementIcon(path);
        root.add<engine::ui::RectTransform>().center(GameArt::IconUnits, GameArt::IconUnits);
        root.add<engine::ui::Image>(normal).setRaycastTarget(true);
        root.add<Core::Configs::Elements::FieldElementIconComponent>(normal,
                                                                    [path] { return GameArt::ElementIconBlocked(path); });
    });
}

void registerSpriteTemplate(const std::string& path) {
    engine::Templates::registerTemplate(path, [path](engine::GameObject& root) {
        root.add<engine::ui::RectTransform>().center(64, 64);
        auto& image = root.add<engine::ui::Image>();
        if (auto sprite = GameArt::SpriteAt(path)) image.setSprite(*sprite);
        image.setPreserveAspect(true);
    });
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

void GameArt::DrawAhead(const std::vector<std::string>& iconPaths) {
    Library& lib = library();
    struct Icon {
        std::string_view Path;
        IconName Name;
        std::optional<engine::Image> Cached;
        engine::Image UnderBadge;
    };
    std::vector<Icon> icons;
    std::set<std::string_view> asked;
    for (const std::string& path : iconPaths)
        if (startsWith(path, ElementIconPrefix) && !lib.normal.contains(path) && asked.insert(path).second)
            icons.push_back({path, IconName::Parse(path), std::nullopt, {}});
    // Cached icons are read here (a few microseconds each); only the drawing is worth sharing.
    std::vector<Icon*> toDraw;
    for (Icon& icon : icons) {
        icon.Cached = ArtCache::Load(iconCacheKey(icon.Name, IconPixels, true));
        if (!icon.Cached) toDraw.push_back(&icon);
    }
    // A single icon is drawn in bands when it is asked for.
    std::vector<bool> ok(icons.size(), true);
    if (toDraw.size() >= 2) {
        const std::vector<bool> drawn = runTogether(toDraw.size(), [&toDraw](size_t i) {
            toDraw[i]->UnderBadge = ElementIconArt::DrawUnderBadge(toDraw[i]->Name, IconPixels);
        });
        for (size_t i = 0; i < toDraw.size(); ++i) ok[static_cast<size_t>(toDraw[i] - icons.data())] = drawn[i];
    } else {
        for (Icon* icon : toDraw) ok[static_cast<size_t>(icon - icons.data())] = false;
    }
    int toAdd = static_cast<int>(std::count(ok.begin(), ok.end(), true));
    for (size_t i = 0; i < icons.size(); ++i) {
        if (!ok[i]) continue;  // drawn here when it is first asked for
        Icon& icon = icons[i];
        engine::Image image;
        if (icon.Cached) {
            image = std::move(*icon.Cached);
        } else {
            // The badge's text uses the fonts, which only this thread may touch.
            image = ElementIconArt::AddBadge(std::move(icon.UnderBadge), icon.Name);
            ArtCache::Store(iconCacheKey(icon.Name, IconPixels, true), image);
        }
        const std::string key(icon.Path);
        lib.normal.emplace(key, lib.icons.add(image, key, --toAdd));
    }
}

engine::Sprite GameArt::ElementIcon(std::string_view iconPath) {
    Library& lib = library();
    auto it = lib.normal.find(iconPath);
    if (it == lib.normal.end()) {
        const std::string key(iconPath);
        it = lib.normal.emplace(key, lib.icons.add(drawnIcon(iconPath), key)).first;
    }
    return it->second;
}

// Made only for the icons shown blocked (locked cells, locked entries of the windows): most
// kinds never are. From the icon's cached or drawn pixels, as the normal look.
engine::Sprite GameArt::ElementIconBlocked(std::string_view iconPath) {
    Library& lib = library();
    auto it = lib.blocked.find(iconPath);
    if (it == lib.blocked.end()) {
        const std::string key(iconPath);
        it = lib.blocked.emplace(key, lib.icons.add(ElementIconArt::Blocked(iconPixels(iconPath)), key + " (blocked)")).first;
    }
    return it->second;
}

engine::Sprite GameArt::Ui(UiPiece piece) {
    Library& lib = library();
    if (!lib.uiPage) buildUiPage();
    return lib.ui[piece];
}

std::optional<engine::Sprite> GameArt::SpriteAt(std::string_view path) {
    Library& lib = library();
    if (startsWith(path, ElementIconPrefix)) return ElementIcon(path);
    if (startsWith(path, CurrencyPrefix)) {
        auto it = lib.normal.find(path);
        if (it != lib.normal.end()) return it->second;
        const std::string_view currency = path.substr(std::string_view(CurrencyPrefix).size());
        if (auto icon = drawnCurrency(currency, IconPixels)) {
            const std::string key(path);
            return lib.normal[key] = lib.icons.add(*icon, key);
        }
    }
    if (startsWith(path, UiPrefix)) {
        const std::string_view name = path.substr(std::string_view(UiPrefix).size());
        for (int i = 0; i < static_cast<int>(UiPiece::Count); ++i)
            if (name == UiArt::Name(static_cast<UiPiece>(i))) return Ui(static_cast<UiPiece>(i));
    }
    engine::Log::warning("[GameArt] No art for " + std::string(path) + ".");
    return std::nullopt;
}

void GameArt::RegisterTemplates(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (startsWith(path, ElementIconPrefix))
            registerIconTemplate(path);
        else if (startsWith(path, CurrencyPrefix))
            registerSpriteTemplate(path);
    }
}

bool GameArt::RegisterContentTemplates() {
    std::vector<std::string> paths;
    bool complete = true;
    auto container = engine::Resources::loadJson("Configs/ConfigsContainer");
    if (!container || !container->is_object()) {
        engine::Log::error("[GameArt] The configs container could not be read; no icon templates were registered.");
        return false;
    }
    if (auto files = container->find("ElementFiles"); files != container->end() && files->is_array()) {
        for (const auto& file : *files) {
            if (!file.is_string()) continue;
            auto elements = engine::Resources::loadJson(file.get<std::string>());
            if (!elements || !elements->contains("Elements") || !(*elements)["Elements"].is_array()) {
                complete = false;
                continue;
            }
            for (const auto& kind : (*elements)["Elements"]) {
                const auto common = kind.find("CommonSettings");
                if (common == kind.end() || !common->is_object()) continue;
                const auto icon = common->find("Icon");
                if (icon != common->end() && icon->is_string()) paths.push_back(icon->get<std::string>());
            }
        }
    }
    if (auto iconsPath = container->find("IconsConfig"); iconsPath != container->end() && iconsPath->is_string()) {
        if (auto icons = engine::Resources::loadJson(iconsPath->get<std::string>())) {
            if (auto list = icons->find("InfoPanelCurrencyIcons"); list != icons->end() && list->is_array())
                for (const auto& entry : *list)
                    if (entry.is_object() && entry.contains("CurrencyIcon") && entry["CurrencyIcon"].is_string())
                        paths.push_back(entry["CurrencyIcon"].get<std::string>());
        } else {
            complete = false;
        }
    }
    // Every currency the HUD shows, whether or not the icons config names it.
    for (const char* name : {"Gold", "Energy", "vTarnel", "Splitter"}) paths.push_back(std::string(CurrencyPrefix) + name);
    RegisterTemplates(paths);
    if (!complete) engine::Log::warning("[GameArt] Some element files could not be read; their icons have no templates.");
    return complete;
}

void GameArt::Clear() { library() = Library(); }

}  // namespace Blendora::Game::Art

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::Art::GameArt", &Blendora::Game::Art::GameArt::Clear);
}  // namespace
