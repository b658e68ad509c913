// The board screen's layout on a phone (540×960), checked by geometry on the real scene and
// drawn into $PELLUCINE_TEST_ARTIFACTS: texts never lie over one another, every price and
// balance shows its currency's own icon at a size that reads, chain descriptions are whole,
// and the strip shows as many items as the inventory starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/art/GameArt.h"
#include "board/hud/HudComponent.h"
#include "board/messages/CreateElementMessage.h"
#include "board/panels/InfoPanel/ElementInfoPanelComponent.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/view/FieldCellComponent.h"
#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/ElementInfo/ElementInfoWindow.h"
#include "core/config/LevelConfig.h"
#include "core/config/types/CurrencyType.h"
#include "core/field/IGeneratorOpenParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "engine/ui/widgets/Image.h"
#include "tests/board/e2e/BoardPlayRig.h"

namespace {

using namespace e2e_tests;
using Blendora::Core::Configs::Types::CurrencyType;
using engine::RectF;
using Layers = Blendora::Core::WindowSystem::SortingLayers;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 10 and one starting at x = 10 lie apart.
bool overlap(const RectF& a, const RectF& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
// Allows half a pixel on each side, so that fractional layout positions do not count as sticking
// out.
bool inside(const RectF& inner, const RectF& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
           inner.bottom() <= outer.bottom() + slack;
}
std::string describe(const RectF& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}
// Brings the layout up to date first, since a rectangle read after a change could otherwise be the
// old one. An object without a RectTransform gives an empty rectangle.
RectF screenRectOf(engine::GameObject& object) {
    engine::ui::UISystem::ensureLayout();
    auto* rect = object.get<engine::ui::RectTransform>();
    return rect ? rect->screenRect() : RectF{};
}
// Two sprites count as the same when they show the same area of the same texture, even if they are
// separate Sprite objects.
bool sameSprite(const engine::Sprite& a, const engine::Sprite& b) {
    return a.texture == b.texture && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height;
}
// The sprite the configs name for a currency, as the buttons show it.
engine::Sprite currencySprite(CurrencyType type) {
    // If the service, the icon path or the sprite is missing, the result is a default Sprite,
    // which callers can test with valid().
    auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
    const auto path = configs ? configs->GetCurrencyIcon(type) : std::nullopt;
    const auto sprite = path ? Game::Art::GameArt::SpriteAt(*path) : std::nullopt;
    return sprite ? *sprite : engine::Sprite{};
}
// The first image under the object (itself included) that shows the sprite.
engine::ui::Image* imageShowing(engine::GameObject& object, const engine::Sprite& sprite) {
    for (auto* image : object.getAllInChildren<engine::ui::Image>(true))
        if (image->sprite() && sameSprite(*image->sprite(), sprite)) return image;
    return nullptr;
}
// On screen, the size of the opaque part of an image's sprite.
glm::vec2 visibleSize(engine::ui::Image& image) {
    // The image must have a sprite, as it is dereferenced below without a check.
    const RectF r = screenRectOf(image.gameObject());
    const engine::Sprite& sprite = *image.sprite();
    const engine::Image& atlas = sprite.texture->image();
    // The bounds start inside out, so the first opaque pixel sets all four. If none is found,
    // right stays at -1, which is the test for a fully transparent sprite.
    int left = sprite.rect.width, right = -1, top = sprite.rect.height, bottom = -1;
    // Pixels with alpha of at least 128 count, so faint edges and shadows do not make an icon look
    // bigger than it reads.
    for (int y = 0; y < sprite.rect.height; ++y)
        for (int x = 0; x < sprite.rect.width; ++x)
            if (atlas.pixel(sprite.rect.x + x, sprite.rect.y + y).a >= 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {0, 0};
    glm::vec2 drawn(r.width, r.height);
    // With the aspect kept, the sprite fills only part of its rectangle, and the smaller ratio
    // decides. A 64 x 32 sprite in a 40 x 40 rectangle gets the scale 0.625 and is drawn 40 x 20.
    if (image.preserveAspect()) {
        const float scale = std::min(r.width / static_cast<float>(sprite.rect.width),
                                     r.height / static_cast<float>(sprite.rect.height));
        drawn = {sprite.rect.width * scale, sprite.rect.height * scale};
    }
    // Both bounds are inclusive, hence the + 1. If columns 8 to 55 of a 64 pixel wide sprite are
    // opaque and it is drawn 40 wide, the visible width is 40 * 48 / 64 = 30.
    return {drawn.x * static_cast<float>(right - left + 1) / static_cast<float>(sprite.rect.width),
            drawn.y * static_cast<float>(bottom - top + 1) / static_cast<float>(sprite.rect.height)};
}

// Adds the lookup of info panel rows, the overlap check and the saving of pictures to the rig that
// plays the board.
class BoardLayout : public BoardPlay {
protected:
    // Finds a row by name under the panel's "Actions". Finding it does not mean that it is shown,
    // so tests check activeInHierarchy themselves. It uses EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    engine::GameObject& infoRow(const std::string& name) {
        auto* panel = engine::SceneManager::findObjectOfType<Game::UI::InfoPanel::ElementInfoPanelComponent>();
        EXPECT_NE(panel, nullptr);
        engine::GameObject* row = panel ? panel->gameObject().find("Actions/" + name) : nullptr;
        EXPECT_NE(row, nullptr) << name;
        return *row;
    }
    // No two of the row's parts lie over one another.
    void expectApart(engine::GameObject& row, const std::vector<std::string>& parts) {
        // The inner loop starts at i + 1, so each pair is compared once and no part with itself:
        // three parts make three comparisons.
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j) {
                auto* a = row.find(parts[i]);
                auto* b = row.find(parts[j]);
                ASSERT_TRUE(a && b) << parts[i] << ", " << parts[j];
                const RectF ra = screenRectOf(*a), rb = screenRectOf(*b);
                EXPECT_FALSE(overlap(ra, rb)) << row.name() << ": " << parts[i] << " " << describe(ra) << " overlaps "
                                              << parts[j] << " " << describe(rb);
            }
    }
    // Lets the scene settle before drawing, so the picture shows its final state. Tests call this
    // last, so a failed EXPECT still leaves a picture to look at, while a failed ASSERT in the
    // test ends it before this point.
    void save(const std::string& name) {
        settle();
        const engine::Image shot = render();
        ASSERT_FALSE(shot.empty());
        ASSERT_TRUE(shot.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
};

TEST_F(BoardLayout, TheTopBarShowsTheCurrencyIconsThePriceButtonsShow) {
    startGame();
    auto* top = engine::SceneManager::findObjectOfType<Game::HUD::HudComponent>();
    ASSERT_NE(top, nullptr);
    // Pairs each counter's object name in the top bar with the currency whose icon it must show.
    const struct {
        const char* panel;
        CurrencyType currency;
    } counters[] = {{"EnergyPanel", CurrencyType::Energy},
                    {"SoftCurrencyPanel", CurrencyType::Soft},
                    {"HardCurrencyPanel", CurrencyType::Hard}};
    for (const auto& c : counters) {
        SCOPED_TRACE(c.panel);
        auto* panel = top->gameObject().find(c.panel);
        ASSERT_NE(panel, nullptr);
        // The expected icon comes from the configs, the same source the price buttons use, so a
        // counter with a picture of its own fails.
        const engine::Sprite icon = currencySprite(c.currency);
        ASSERT_TRUE(icon.valid());
        auto* image = imageShowing(*panel, icon);
        ASSERT_NE(image, nullptr) << "the counter does not show its currency's icon";
        const glm::vec2 seen = visibleSize(*image);
        // Measures the shorter side of the opaque part, so a large image with wide transparent
        // margins does not pass.
        EXPECT_GE(std::min(seen.x, seen.y), 16.0f) << seen.x << " x " << seen.y << " px";
        // Nothing but the balance is written on the counter.
        for (auto* label : panel->getAllInChildren<engine::ui::Label>(true)) {
            // The timer is the one label that may hold something other than digits.
            if (label->gameObject().name() == "Timer") continue;
            // A label may be empty or hold digits only: "120" passes, while "Gold 120" or "1,200"
            // fails.
            EXPECT_TRUE(label->text().empty() || label->text().find_first_not_of("0123456789") == std::string::npos)
                << label->gameObject().name() << " reads \"" << label->text() << "\"";
        }
    }
    save("layout_top_bar");
}

TEST_F(BoardLayout, PriceTagsOfLockedCellsShowACoinLargeEnoughToSee) {
    startGame();
    const engine::Sprite gold = currencySprite(CurrencyType::Soft);
    // Counts the tags actually checked. The loop stops after three, and the assertion after it
    // fails if there were none, so the test cannot pass without having looked at a tag.
    int tags = 0;
    for (const auto& [point, handle] : board->CellComponents) {
        // The board keeps handles that may no longer point to a component, so a cell that is gone
        // or of another type is skipped.
        auto* cell = dynamic_cast<Game::Field::FieldCellComponent*>(handle.lock());
        if (!cell) continue;
        auto* overlay = cell->gameObject().find(Game::Field::FieldCellComponent::LockedOverlayName);
        // Without a visible overlay the cell shows no price tag, so there is nothing to measure.
        if (!overlay || !overlay->activeInHierarchy()) continue;
        auto* coin = overlay->find("PriceTag/Coin");
        ASSERT_NE(coin, nullptr);
        auto* image = coin->get<engine::ui::Image>();
        ASSERT_TRUE(image && image->sprite());
        EXPECT_TRUE(sameSprite(*image->sprite(), gold)) << "the tag's coin is not the gold icon";
        const glm::vec2 seen = visibleSize(*image);
        // A coin a player can make out on a phone, and round rather than a sliver.
        EXPECT_GE(seen.x, 10.0f) << point.ToString();
        EXPECT_GE(seen.y, 10.0f) << point.ToString();
        // The longer side must be less than 1.5 times the shorter: 17 x 12 passes and 18 x 12
        // fails. The lower limit of 1 avoids dividing by zero when nothing of the coin is visible.
        EXPECT_LT(std::max(seen.x, seen.y) / std::max(1.0f, std::min(seen.x, seen.y)), 1.5f) << point.ToString();
        if (++tags >= 3) break;
    }
    ASSERT_GT(tags, 0) << "no locked cell with a price tag";
    save("layout_price_tags");
}

TEST_F(BoardLayout, AnOpeningGeneratorsCaptionTimerAndSkipButtonLieApart) {
    startGame();
    // Looks for a generator that needs opening, has not started and is not blocked. The loop does
    // not stop at the first, so the last match is used.
    std::optional<GridPoint> closed;
    for (const auto& [point, element] : board->FieldElements)
        if (element->GeneratorOpenParameters() && !element->GeneratorOpenParameters()->IsOpening() &&
            !element->InfoParameters()->IsBlocked())
            closed = point;
    ASSERT_TRUE(closed) << "no generator waits to be opened";
    // Tapping the generator selects it, which makes the info panel offer its "Open" row.
    tap(*closed);
    settle();
    auto& open = infoRow("Open");
    ASSERT_TRUE(open.activeInHierarchy()) << "the info panel offers no opening";
    // Pressing the button starts the opening, and the panel then has to show the "SkipOpening"
    // row. The overlap check is made only once that row is on screen, after the scene has settled.
    tap(*open.find("Button"));
    settle();
    auto& opening = infoRow("SkipOpening");
    ASSERT_TRUE(opening.activeInHierarchy()) << "the generator did not start opening";
    expectApart(opening, {"Caption", "Timer", "Button"});
    auto* timer = opening.find("Timer")->get<engine::ui::Label>();
    EXPECT_FALSE(timer->text().empty());
    // A timer can lie clear of its neighbours and still be cut off inside its own box, so this is
    // checked apart from the overlap.
    EXPECT_FALSE(timer->isTruncated()) << timer->text();
    save("layout_opening_row");
}

TEST_F(BoardLayout, TheSplitRowSaysWhatTheNumbersAreWithTheSplitterIcon) {
    startGame();
    // Searches the board for an element that is no generator and whose chain has a second kind
    // with a split price above zero. It returns that chain, or null if there is none.
    const auto chain = [&] {
        for (const auto& [point, element] : board->FieldElements)
            if (!element->GeneratorParameters() && element->ConfigParameters()->EvolutionData())
                if (const auto& data = element->ConfigParameters()->EvolutionData();
                    data->Chain.size() > 1 && data->Chain[1]->CommonSettings.SplitCostSettings.Amount > 0)
                    return data;
        // Names the pointer type so that both return statements give the lambda the same return
        // type.
        return Blendora::Core::Configs::Data::EvolutionDataPtr{};
    }();
    ASSERT_TRUE(chain) << "no chain on the board can be split";
    // Puts the chain's second kind on the board, since that is the one whose split price was
    // checked, and then selects it.
    const GridPoint point = place(chain->Chain[1]);
    tap(point);
    settle();
    auto& split = infoRow("Split");
    ASSERT_TRUE(split.activeInHierarchy()) << "the info panel offers no split";
    const engine::Sprite splitter = currencySprite(CurrencyType::Splitter);
    // Checked before the searches below, because a missing icon would otherwise look like a fault
    // of the button.
    ASSERT_TRUE(splitter.valid());
    // The price on the button and the player's own count each come with the splitter icon.
    auto* button = split.find("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(imageShowing(*button, splitter), nullptr) << "the split price has no splitter icon";
    auto* owned = split.find("Owned");
    ASSERT_NE(owned, nullptr) << "the split row does not say how many splitters the player has";
    EXPECT_NE(imageShowing(*owned, splitter), nullptr);
    auto* ownedCaption = owned->find("Caption");
    ASSERT_NE(ownedCaption, nullptr);
    EXPECT_FALSE(ownedCaption->get<engine::ui::Label>()->text().empty());
    // The number shown must be the player's current balance, not the price of the split.
    EXPECT_EQ(owned->find("Splitters")->get<engine::ui::Label>()->text(), std::to_string(user->Splitters().Value()));
    expectApart(split, {"Caption", "Owned", "Button"});
    save("layout_split_row");
}

TEST_F(BoardLayout, TheInfoWindowShowsTheLongestChainDescriptionWhole) {
    startGame();
    auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
    Blendora::Core::Configs::Data::EvolutionDataPtr longest;
    // Chains without elements are skipped because the window is opened with the chain's first
    // element. Length is the size of the string, and on a tie the earlier chain is kept.
    for (const auto& chain : *configs->LevelConfig()->EvolutionsScheme->Evolution())
        if (chain && !chain->Chain.empty() && (!longest || chain->Description.size() > longest->Description.size()))
            longest = chain;
    ASSERT_TRUE(longest);
    windows().OpenWindow<Game::Windows::ElementInfo::ElementInfoPresenter>(
        false, true, std::make_shared<Game::Windows::ElementInfo::ElementInfoArgs>(longest->Chain[0]));
    auto info = openedWindow<Game::Windows::ElementInfo::ElementInfoPresenter>(Layers::Popup);
    ASSERT_NE(info, nullptr);
    auto* panel = info->View()->EvolutionPanel();
    auto* title = panel->PanelTitle();
    // Shows that the window found the chain from the element it was given, so the checks below
    // measure the intended text.
    EXPECT_EQ(title->text(), longest->Description);
    // Whether a label is cut depends on its final size, so the layout must be up to date before
    // asking.
    engine::ui::UISystem::ensureLayout();
    EXPECT_FALSE(title->isTruncated()) << "\"" << longest->Description << "\" is cut";
    // The title stays above its grid and inside its panel.
    const RectF titleRect = title->rect().screenRect();
    const RectF gridRect = panel->ItemsGrid()->rect().screenRect();
    // Screen y grows downwards, so the title lies above the grid when its bottom is no greater
    // than the grid's top, give or take half a pixel.
    EXPECT_LE(titleRect.bottom(), gridRect.y + 0.5f) << describe(titleRect) << " / " << describe(gridRect);
    EXPECT_TRUE(inside(gridRect, panel->RectTransform()->screenRect()));
    save("layout_info_window");
}

TEST_F(BoardLayout, TheStripShowsAsManyStoredItemsAsTheInventoryStartsWithOnAPhone) {
    startGame();
    auto* inventory = DiContainer::Get<Game::Services::InventoryServiceModel>();
    auto* strip = engine::SceneManager::findObjectOfType<Game::UI::InventoryPanel::InventoryPanelComponent>();
    ASSERT_TRUE(inventory && strip);
    const auto capacity = static_cast<size_t>(inventory->InventorySize());
    // Sets a lower limit, so the test cannot pass with a strip that has to hold only a few items.
    ASSERT_GE(capacity, 6u);
    // The parent of the items' content is the visible frame of the strip; an item reaching beyond
    // it would be cut.
    const RectF row = screenRectOf(*strip->ItemsContent()->gameObject().parent());
    // The middle of the strip is where items are dropped.
    const glm::vec2 onStrip(row.x + row.width / 2, row.y + row.height / 2);
    // The player fills the strip with drops from the generators.
    for (int tries = 0; strip->Items().size() < capacity && tries < 60; ++tries) {
        std::optional<GridPoint> plain;
        // Generators and blocked elements are passed over, so what gets dragged is an ordinary
        // item that can be moved.
        for (const auto& [point, element] : board->FieldElements)
            if (!element->GeneratorParameters() && !element->InfoParameters()->IsBlocked()) plain = point;
        if (plain) {
            drag(*plain, onStrip);
        } else {
            // With no loose item left on the board, the next one has to come from a generator that
            // still has a charge.
            const auto generator = chargedGenerator();
            ASSERT_TRUE(generator) << "no drops left to store";
            tap(*generator);
        }
        settle();
    }
    ASSERT_EQ(strip->Items().size(), capacity);
    engine::ui::UISystem::ensureLayout();
    const RectF screen{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    for (size_t i = 0; i < capacity; ++i) {
        const RectF item = strip->Items()[i].Component.lock()->RectTransform()->screenRect();
        // An item can lie inside the strip and still be off the screen if the strip itself reaches
        // past the edge, so both are checked.
        EXPECT_TRUE(inside(item, row)) << "item " << i + 1 << " " << describe(item) << " is cut by the strip "
                                       << describe(row);
        EXPECT_TRUE(inside(item, screen)) << "item " << i + 1 << " " << describe(item) << " leaves the screen";
    }
    save("layout_full_strip");
}

}  // namespace
