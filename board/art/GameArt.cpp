#include "board/art/GameArt.h"

#include <algorithm>
#include <map>
#include <memory>

#include "board/art/ArtCache.h"
#include "board/art/ElementIconArt.h"
#include "board/art/FieldElementIconComponent.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Image.h"

namespace Blendora::Game::Art {
namespace {

constexpr int kPage = 2048;
constexpr int kSlots = kPage / GameArt::IconPixels;  // per row and per column

// Square slots of IconPixels on pages 2048 pixels wide, filled in order. A page starts one
// row of slots tall and doubles its height as rows fill, up to 2048: it holds what was drawn,
// not room for every icon. Slots keep their pixel rects as it grows; sprites read their uvs
// from the page's size when they are drawn.
class IconAtlas {
public:
    engine::Sprite add(const engine::Image& image, const std::string& name) {
        const int slot = _count++;
        const int perPage = kSlots * kSlots;
        const size_t page = static_cast<size_t>(slot / perPage);
        if (page == _pages.size())
            _pages.push_back(engine::Texture::create(engine::Image(kPage, GameArt::IconPixels),
                                                     "element-icons-" + std::to_string(page)));
        const int inPage = slot % perPage;
        const int x = (inPage % kSlots) * GameArt::IconPixels, y = (inPage / kSlots) * GameArt::IconPixels;
        engine::Texture& texture = *_pages[page];
        if (y + GameArt::IconPixels > texture.height()) {
            int height = texture.height();
            while (y + GameArt::IconPixels > height) height *= 2;
            engine::Image taller(kPage, std::min(height, kPage));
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

// Drawn, or taken from the disk cache when an earlier run drew it with this art (the same
// for the interface pieces below).
engine::Image drawnIcon(const IconName& name, int size, bool withBadge) {
    const std::string key = "icon|" + name.Chain + "|" + std::to_string(name.Tier) + "|" + std::to_string(size) +
                            (withBadge ? "|badge" : "|plain");
    if (auto cached = ArtCache::Load(key)) return std::move(*cached);
    engine::Image icon = ElementIconArt::DrawInBands(name, size, withBadge);
    ArtCache::Store(key, icon);
    return icon;
}

void drawIcon(std::string_view path) {
    Library& lib = library();
    const std::string key(path);
    const engine::Image icon = drawnIcon(IconName::Parse(path), GameArt::IconPixels, true);
    lib.normal[key] = lib.icons.add(icon, key);
    lib.blocked[key] = lib.icons.add(ElementIconArt::Blocked(icon), key + " (blocked)");
}

UiPieceArt drawnUiPiece(UiPiece piece) {
    const std::string key = std::string("ui|") + UiArt::Name(piece);
    if (auto cached = ArtCache::Load(key)) return {std::move(*cached), UiArt::Border(piece)};
    UiPieceArt art = UiArt::Draw(piece);
    ArtCache::Store(key, art.Image);
    return art;
}

void buildUiPage() {
    Library& lib = library();
    // Shelf packing of every piece into one page 1024 wide, with a pixel of air around each;
    // the page is only as tall as its shelves (rounded up to a power of two).
    constexpr int page = 1024;
    int x = 0, y = 0, shelf = 0;
    std::vector<UiPieceArt> arts;
    std::map<UiPiece, std::pair<engine::RectI, engine::SpriteBorder>> placed;
    for (int i = 0; i < static_cast<int>(UiPiece::Count); ++i) {
        const auto piece = static_cast<UiPiece>(i);
        UiPieceArt& art = arts.emplace_back(drawnUiPiece(piece));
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
        root.add<Core::Configs::Elements::FieldElementIconComponent>(normal, GameArt::ElementIconBlocked(path));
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

engine::Sprite GameArt::ElementIcon(std::string_view iconPath) {
    Library& lib = library();
    auto it = lib.normal.find(iconPath);
    if (it == lib.normal.end()) {
        drawIcon(iconPath);
        it = lib.normal.find(iconPath);
    }
    return it->second;
}

engine::Sprite GameArt::ElementIconBlocked(std::string_view iconPath) {
    Library& lib = library();
    if (!lib.blocked.contains(iconPath)) drawIcon(iconPath);
    return lib.blocked.find(iconPath)->second;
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
        if (auto icon = ElementIconArt::DrawCurrency(currency, IconPixels)) {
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
