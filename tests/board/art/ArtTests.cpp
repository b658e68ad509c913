/*
 * Checks the art the game draws for itself: element icons, their grey blocked looks, interface
 * pieces and currency icons, and the disk cache that keeps them between runs. Expected pixels come
 * from drawing a picture directly with ElementIconArt or UiArt, or from copying it before GameArt
 * is cleared, and are then compared with what the shared atlas page shows. A cached picture looks
 * just like a redrawn one, so the cache tests wait for the entries to land, mark their last pixel,
 * clear GameArt and look for the mark. Several tests read slot positions and page heights, so they
 * depend on starting with an empty icon page and on the order in which icons are first asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/art/ArtCache.h"
#include "board/art/ElementIconArt.h"
#include "board/art/FieldElementIconComponent.h"
#include "board/art/GameArt.h"
#include "board/art/PixelCanvas.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/widgets/Image.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

using namespace Blendora::Game::Art;

namespace {

// Every icon path the shipped element files name.
std::vector<std::string> shippedIconPaths() {
    // A set drops icons named by more than one element kind and sorts the rest. Later tests need
    // both: the pairwise comparison would find a difference of 0 for a repeated path, and the slot
    // counts take each index for a new icon.
    std::set<std::string> paths;
    auto container = engine::Resources::loadJson("Configs/ConfigsContainer");
    // A missing container gives an empty list instead of an error, so callers that rely on the
    // icons check the list's size first.
    if (!container) return {};
    for (const auto& file : (*container)["ElementFiles"]) {
        auto elements = engine::Resources::loadJson(file.get<std::string>());
        if (!elements) continue;
        for (const auto& kind : (*elements)["Elements"]) paths.insert(kind["CommonSettings"]["Icon"].get<std::string>());
    }
    return {paths.begin(), paths.end()};
}

// The icon seen at phone size: a box-filtered copy, size × size.
std::vector<float> shrink(const engine::Image& image, int size) {
    // The image has to be square, with a side that is a multiple of size. 128 pixels shrunk to 32
    // gives blocks of 4 × 4; with a side of 100 the step would be 3, and row 99 would land in
    // block 33, past the end of the buffer.
    std::vector<float> out(static_cast<size_t>(size * size * 4), 0.0f);
    const int step = image.width() / size;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Rgba8 p = image.pixel(x, y);
            // Colours are weighted by alpha, so whatever colour lies hidden in a fully transparent
            // pixel counts for nothing. The alpha sum stays on the 0 to 255 scale, like the
            // colours.
            const float a = p.a / 255.0f;
            float* o = &out[static_cast<size_t>(((y / step) * size + x / step) * 4)];
            o[0] += p.r * a, o[1] += p.g * a, o[2] += p.b * a, o[3] += p.a;
        }
    // Turns the sums into means over a block: with a step of 4, each value is divided by 16.
    for (float& v : out) v /= static_cast<float>(step * step);
    return out;
}

// Mean absolute difference for each channel value, on the 0 to 255 scale. Both lists must have the
// same length, since b is read by a's indices, and must not be empty, since the sum is divided by
// the length.
float meanDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<float>(a.size());
}

float opaqueShare(const engine::Image& image) {
    size_t opaque = 0;
    // The comparison adds 0 or 1, so faint edges and soft shadows with an alpha of 128 or less do
    // not count as covered.
    for (const auto& p : image.pixels()) opaque += p.a > 128;
    return static_cast<float>(opaque) / static_cast<float>(image.pixels().size());
}

// The globals are reset before the resource root is set, so each test reads the shipped
// configuration from its own fresh start.
class GeneratedArt : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
    }
};

TEST(IconNames, ChainAndTierComeFromTheTemplatePath) {
    struct Case {
        const char* path;
        const char* chain;
        int tier;
    };
    // The folders are dropped, the chain is put in lower case, and the split is at the last
    // underscore, so sea_shell_00 keeps the chain sea_shell. A name without a number gets tier 1,
    // and so does tier 0: tiers never go below 1 here.
    const Case cases[] = {{"Prefabs/Icons/Elements/bakery_03", "bakery", 3},
                          {"Prefabs/Icons/Elements/flowers_11", "flowers", 11},
                          {"Prefabs/Icons/Elements/Gift_1", "gift", 1},
                          {"Prefabs/Icons/Elements/mystery", "mystery", 1},
                          {"sea_shell_00", "sea_shell", 1}};
    for (const Case& c : cases) {
        const IconName name = IconName::Parse(c.path);
        EXPECT_EQ(name.Chain, c.chain) << c.path;
        EXPECT_EQ(name.Tier, c.tier) << c.path;
    }
}

TEST_F(GeneratedArt, EveryShippedIconIsDrawnAndReadsApartFromEveryOtherAtPhoneSize) {
    const std::vector<std::string> paths = shippedIconPaths();
    ASSERT_GE(paths.size(), 90u);
    std::vector<std::vector<float>> small;
    // The contact sheet has 12 icons to a row, and adding 11 before dividing rounds the rows up:
    // 96 icons give 107 / 12 = 8 rows, 97 give 108 / 12 = 9.
    engine::Image sheet(GameArt::IconPixels * 12, GameArt::IconPixels * static_cast<int>((paths.size() + 11) / 12),
                        {58, 47, 85, 255});
    for (size_t i = 0; i < paths.size(); ++i) {
        const engine::Image icon = ElementIconArt::Draw(IconName::Parse(paths[i]), GameArt::IconPixels);
        const float share = opaqueShare(icon);
        // The two limits catch a motif that was hardly drawn and a background that was left
        // opaque, neither of which the comparison of pairs would report by itself.
        EXPECT_GT(share, 0.08f) << paths[i] << " is nearly empty";
        EXPECT_LT(share, 0.85f) << paths[i] << " fills its whole square";
        small.push_back(shrink(icon, 32));
        sheet.blit(icon, static_cast<int>(i % 12) * GameArt::IconPixels, static_cast<int>(i / 12) * GameArt::IconPixels);
    }
    // Starts above any possible difference, which is at most 255, so the first pair always
    // replaces it.
    float closest = 1e9f;
    std::string closestPair;
    for (size_t i = 0; i < small.size(); ++i)
        for (size_t j = i + 1; j < small.size(); ++j) {
            // Each pair is compared once, and never an icon with itself: 90 icons make 90 × 89 / 2
            // = 4005 comparisons. The nearest pair is kept by name so that a failure says which
            // two icons look alike.
            const float d = meanDifference(small[i], small[j]);
            if (d < closest) closest = d, closestPair = paths[i] + " / " + paths[j];
        }
    // A tier change alone moves the badge's digit and the motif's detail; the nearest pair of
    // the whole set must still differ visibly at 32 pixels.
    EXPECT_GT(closest, 3.0f) << closestPair;

    // The sheet is written for people to look at. An unset or empty variable sends it to a folder
    // under the system's temporary directory.
    const char* artifacts = std::getenv("PELLUCINE_TEST_ARTIFACTS");
    const auto dir = artifacts && *artifacts ? std::filesystem::path(artifacts)
                                             : std::filesystem::temp_directory_path() / "pellucine-test-artifacts";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(sheet.savePng((dir / "element_icons.png").string()));
}

TEST_F(GeneratedArt, IconsDrawnInBandsHaveTheSamePixelsAsIconsDrawnWhole) {
    std::vector<IconName> names;
    for (const std::string& path : shippedIconPaths()) names.push_back(IconName::Parse(path));
    ASSERT_GE(names.size(), 90u);
    names.push_back({"no-such-chain", 4});  // the fallback orb
    names.push_back({"bakery", 12});        // past the last tier, two-digit badge
    // The pixels must be equal, not merely close, because a shape that crosses from one band to
    // the next would otherwise leave a faint seam. The assertion stops at the first icon that
    // differs, as one fault in the bands would likely repeat for the rest.
    for (const IconName& name : names)
        for (const bool badge : {true, false})
            ASSERT_EQ(ElementIconArt::DrawInBands(name, GameArt::IconPixels, badge).pixels(),
                      ElementIconArt::Draw(name, GameArt::IconPixels, badge).pixels())
                << name.Chain << " " << name.Tier << (badge ? " with badge" : " plain");
    // Sizes whose last band is short, and one too small to split.
    for (const int size : {100, 33, 16, 8})
        EXPECT_EQ(ElementIconArt::DrawInBands({"mill", 3}, size).pixels(), ElementIconArt::Draw({"mill", 3}, size).pixels())
            << size;
}

TEST_F(GeneratedArt, ABandOfACanvasHoldsJustItsRowsOfTheWholePicture) {
    PixelCanvas whole(40, 40);
    // The band starts at row 12 of the 40-row picture and holds 10 rows, 12 to 21.
    PixelCanvas band(40, 40, 12, 10);
    for (PixelCanvas* canvas : {&whole, &band}) {
        // The circle spans rows 5 to 35, so the band cuts it on both sides, and the gradient must
        // be measured from the whole picture's rows rather than the band's. The box below it
        // covers rows 26 to 33, beyond the band, so that fill has to leave the band untouched.
        canvas->fill(Shapes::circle({20, 20}, 15), {5, 5, 30, 30}, PixelCanvas::vertical({1, 0, 0, 1}, {0, 0, 1, 1}, 5, 35));
        canvas->fill(Shapes::box({20, 30}, {18, 4}), {2, 26, 36, 8}, Colour{0, 1, 0, 0.5f});
    }
    EXPECT_EQ(band.width(), 40);
    EXPECT_EQ(band.height(), 40) << "shapes are placed as on the whole canvas";
    ASSERT_EQ(band.image().height(), 10);
    engine::Image rows(40, 10);
    rows.blit(whole.image(), {0, 12, 40, 10}, 0, 0);
    EXPECT_EQ(band.image().pixels(), rows.pixels());
}

TEST_F(GeneratedArt, TheBlockedLookIsAGreyCopyOfTheIcon) {
    const engine::Image icon = ElementIconArt::Draw({"flowers", 5}, 64);
    const engine::Image blocked = ElementIconArt::Blocked(icon);
    ASSERT_EQ(blocked.width(), icon.width());
    // A pixel counts as colourful when its strongest and weakest channels are more than 16 apart:
    // (100, 108, 116) still passes as grey, (100, 108, 117) does not. Transparent pixels are
    // skipped, as their colour is not seen.
    int colourful = 0;
    for (const auto& p : blocked.pixels())
        if (p.a > 0 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 16) ++colourful;
    EXPECT_EQ(colourful, 0);
    // An icon that was already grey would pass the check above unchanged, so the blocked look must
    // also differ clearly from the normal one.
    EXPECT_GT(meanDifference(shrink(icon, 16), shrink(blocked, 16)), 10.0f);
}

TEST_F(GeneratedArt, ContentTemplatesGiveIconsThatSwapToTheirBlockedLook) {
    // Registration comes first: the template lookups and the instantiation below rely on it.
    ASSERT_TRUE(GameArt::RegisterContentTemplates());
    for (const std::string& path : shippedIconPaths()) EXPECT_TRUE(engine::Templates::has(path)) << path;
    for (const char* currency : {"Gold", "Energy", "vTarnel", "Splitter"}) {
        const std::string path = std::string(GameArt::CurrencyPrefix) + currency;
        EXPECT_TRUE(engine::Templates::has(path)) << path;
        ASSERT_TRUE(GameArt::SpriteAt(path).has_value()) << path;
    }

    engine::GameObject* icon = engine::Templates::instantiate("Prefabs/Icons/Elements/tea_04");
    ASSERT_NE(icon, nullptr);
    auto* component = icon->get<Blendora::Core::Configs::Elements::FieldElementIconComponent>();
    ASSERT_NE(component, nullptr);
    ASSERT_NE(component->GetImage(), nullptr);
    EXPECT_TRUE(component->GetImage()->preserveAspect());
    EXPECT_FLOAT_EQ(component->RectTransform()->width(), GameArt::IconUnits);
    // A copy, not a reference, since SetBlocked changes the sprite that the image shows and the
    // original rectangle is needed for comparison afterwards.
    const engine::Sprite normal = *component->GetImage()->sprite();
    component->SetBlocked(true);
    EXPECT_NE(component->GetImage()->sprite()->rect, normal.rect);
    // The component and a direct request must lead to the same slot, so a blocked look is not held
    // twice.
    EXPECT_EQ(component->GetImage()->sprite()->rect, GameArt::ElementIconBlocked("Prefabs/Icons/Elements/tea_04").rect);
    component->SetBlocked(false);
    EXPECT_EQ(component->GetImage()->sprite()->rect, normal.rect);
    // All icons share their atlas page, so a board of them draws in one batch.
    EXPECT_EQ(GameArt::ElementIcon("Prefabs/Icons/Elements/bakery_01").texture, normal.texture);
}

TEST_F(GeneratedArt, InterfacePiecesShareOnePageAndSlicedOnesKeepBorders) {
    const engine::Sprite cell = GameArt::Ui(UiPiece::CellEven);
    const engine::Sprite panel = GameArt::Ui(UiPiece::Panel);
    ASSERT_TRUE(cell.valid());
    EXPECT_EQ(cell.texture, panel.texture);
    EXPECT_TRUE(panel.border.any());
    EXPECT_FALSE(cell.border.any());
    // A path and the enumerator for the same piece must reach the same rectangle, while an unknown
    // path gives an empty result that the caller can test.
    auto ring = GameArt::SpriteAt("Sprites/UI/TimerFill");
    ASSERT_TRUE(ring.has_value());
    EXPECT_EQ(ring->rect, GameArt::Ui(UiPiece::TimerFill).rect);
    EXPECT_FALSE(GameArt::SpriteAt("Sprites/Unknown/Thing").has_value());
}

}  // namespace

namespace {

// The icon's pixels as its sprite shows them, cut out of its atlas page.
engine::Image pixelsOf(const engine::Sprite& sprite) {
    // The pixels are copied out at once, so the result still holds after GameArt is cleared or the
    // atlas page grows. The sprite must have a texture.
    engine::Image out(sprite.rect.width, sprite.rect.height);
    out.blit(sprite.texture->image(), sprite.rect, 0, 0);
    return out;
}

// Waits (with a time-out) until the cache folder holds `count` entries.
bool cacheHolds(const std::filesystem::path& folder, size_t count) {
    // Entries may land after the call that drew the picture has returned, hence the polling: 2000
    // rounds of 5 ms, about 10 seconds at least before giving up. The error code lets a folder
    // that does not exist yet count as empty, and more entries than asked for also pass.
    for (int i = 0; i < 2000; ++i) {
        size_t n = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            n += entry.path().extension() == ".art";
        if (n >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Puts the colour (1, 2, 3, 4) in an entry's last pixel and seals it with a fresh checksum.
void markLastPixel(const std::filesystem::path& path) {
    std::string bytes = *engine::io::readFile(path);
    // An entry ends with the last pixel's 4 bytes and then an 8-byte checksum, so anything of 12
    // bytes or less cannot be marked. A failed assertion here leaves only this helper, not the
    // test that called it.
    ASSERT_GT(bytes.size(), 12u);
    const size_t body = bytes.size() - 8;
    // None of the four bytes is zero, so the plain string literal is taken at its full length and
    // the entry keeps its size.
    bytes.replace(body - 4, 4, "\x01\x02\x03\x04");
    // The checksum covers everything before itself and is taken after the mark is in place. With
    // the old one the entry would be dropped as damaged, and the mark would never be seen.
    const uint64_t sum = ArtCache::Checksum(std::string_view(bytes).substr(0, body));
    // The lowest byte goes first: a sum of 0x0102 is stored as 02, 01 and then six zeros.
    for (size_t i = 0; i < 8; ++i) bytes[body + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
    ASSERT_TRUE(engine::io::writeFileAtomic(path, bytes));
}

// The data folder is pointed at a temporary directory before the cache is switched on, so entries
// go there and each test starts without any left by another.
class CachedArt : public GeneratedArt {
protected:
    void SetUp() override {
        GeneratedArt::SetUp();
        engine::io::setDataDirectory(data.path());
        ArtCache::SetEnabled(true);
    }
    std::filesystem::path folder() const { return data.path() / "Cache" / "Art"; }
    testing_support::TempDir data;
};

}  // namespace

TEST_F(CachedArt, AnIconFromTheCacheIsTheIconDrawnPixelForPixel) {
    const std::string path = "Prefabs/Icons/Elements/bakery_03";
    const engine::Image drawn = pixelsOf(GameArt::ElementIcon(path));
    const engine::Image blocked = pixelsOf(GameArt::ElementIconBlocked(path));
    ASSERT_TRUE(cacheHolds(folder(), 1));

    // Clearing GameArt forces the next request past the atlas in memory, as a new run of the game
    // would be.
    GameArt::Clear();
    const engine::Image cached = pixelsOf(GameArt::ElementIcon(path));
    EXPECT_EQ(cached.pixels(), drawn.pixels());
    EXPECT_EQ(pixelsOf(GameArt::ElementIconBlocked(path)).pixels(), blocked.pixels());

    // The entry is what the next run shows: a mark put in its last pixel comes back.
    for (const auto& entry : std::filesystem::directory_iterator(folder())) markLastPixel(entry.path());
    GameArt::Clear();
    const engine::Image marked = pixelsOf(GameArt::ElementIcon(path));
    EXPECT_EQ(marked.pixel(marked.width() - 1, marked.height() - 1), (engine::Rgba8{1, 2, 3, 4}));
}

TEST_F(CachedArt, InterfacePiecesFromTheCacheAreThePiecesDrawnWithTheirBorders) {
    // Count closes the enumeration, so its value is the number of pieces and the loops below take
    // in a newly added piece without change.
    const int count = static_cast<int>(UiPiece::Count);
    std::vector<engine::Image> drawn;
    std::vector<engine::SpriteBorder> borders;
    for (int i = 0; i < count; ++i) {
        const engine::Sprite sprite = GameArt::Ui(static_cast<UiPiece>(i));
        drawn.push_back(pixelsOf(sprite));
        borders.push_back(sprite.border);
        EXPECT_EQ(sprite.border, UiArt::Draw(static_cast<UiPiece>(i)).Border) << UiArt::Name(static_cast<UiPiece>(i));
    }
    // These fixed values guard the borders themselves; the comparison in the loop would still pass
    // if the drawing and the sprite changed together.
    EXPECT_EQ(borders[static_cast<size_t>(UiPiece::Panel)], (engine::SpriteBorder{24, 24, 24, 24}));
    EXPECT_EQ(borders[static_cast<size_t>(UiPiece::BoardFrame)], (engine::SpriteBorder{28, 28, 28, 28}));
    EXPECT_EQ(borders[static_cast<size_t>(UiPiece::CellEven)], engine::SpriteBorder{});
    // The wait is for the full number of pieces. Clearing earlier could leave some entries
    // unwritten, and those pieces would simply be drawn again.
    ASSERT_TRUE(cacheHolds(folder(), static_cast<size_t>(count)));

    GameArt::Clear();
    for (int i = 0; i < count; ++i) {
        const engine::Sprite sprite = GameArt::Ui(static_cast<UiPiece>(i));
        EXPECT_EQ(pixelsOf(sprite).pixels(), drawn[static_cast<size_t>(i)].pixels()) << UiArt::Name(static_cast<UiPiece>(i));
        EXPECT_EQ(sprite.border, borders[static_cast<size_t>(i)]) << UiArt::Name(static_cast<UiPiece>(i));
    }

    // What the next run shows comes from the entries: a mark put in each last pixel comes back.
    for (const auto& entry : std::filesystem::directory_iterator(folder())) markLastPixel(entry.path());
    GameArt::Clear();
    const engine::Image marked = pixelsOf(GameArt::Ui(UiPiece::Panel));
    EXPECT_EQ(marked.pixel(marked.width() - 1, marked.height() - 1), (engine::Rgba8{1, 2, 3, 4}));
}

TEST_F(CachedArt, CurrencyIconsComeFromTheCacheAsDrawn) {
    const char* currencies[] = {"Gold", "Energy", "vTarnel", "Splitter"};
    std::vector<engine::Image> drawn;
    for (const char* currency : currencies) {
        const auto sprite = GameArt::SpriteAt(std::string(GameArt::CurrencyPrefix) + currency);
        ASSERT_TRUE(sprite.has_value()) << currency;
        drawn.push_back(pixelsOf(*sprite));
    }
    ASSERT_TRUE(cacheHolds(folder(), std::size(currencies)));

    for (const auto& entry : std::filesystem::directory_iterator(folder())) markLastPixel(entry.path());
    GameArt::Clear();
    for (size_t i = 0; i < std::size(currencies); ++i) {
        SCOPED_TRACE(currencies[i]);
        engine::Image cached = pixelsOf(*GameArt::SpriteAt(std::string(GameArt::CurrencyPrefix) + currencies[i]));
        // The next run shows the entry: its marked last pixel, and the drawn pixels elsewhere.
        EXPECT_EQ(cached.pixel(cached.width() - 1, cached.height() - 1), (engine::Rgba8{1, 2, 3, 4}));
        // The marked pixel is put back to its drawn colour so that one comparison can cover the
        // rest of the picture.
        cached.setPixel(cached.width() - 1, cached.height() - 1, drawn[i].pixel(cached.width() - 1, cached.height() - 1));
        EXPECT_EQ(cached.pixels(), drawn[i].pixels());
    }
}

TEST_F(CachedArt, IconsDrawnAheadComeFromTheCacheWhenAnEarlierRunLeftThem) {
    const std::vector<std::string> paths = {"Prefabs/Icons/Elements/bakery_03", "Prefabs/Icons/Elements/tea_04",
                                            "Prefabs/Icons/Elements/mill_02"};
    // The returned sprites are not needed: asking for each icon is what has it drawn and stored.
    for (const std::string& path : paths) GameArt::ElementIcon(path);
    ASSERT_TRUE(cacheHolds(folder(), paths.size()));
    for (const auto& entry : std::filesystem::directory_iterator(folder())) markLastPixel(entry.path());

    GameArt::Clear();
    // Runs after the entries are marked and GameArt is cleared, so an icon drawn afresh, ahead or
    // on demand, would lack the mark looked for below.
    GameArt::DrawAhead(paths);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const engine::Image icon = pixelsOf(GameArt::ElementIcon(path));
        EXPECT_EQ(icon.pixel(icon.width() - 1, icon.height() - 1), (engine::Rgba8{1, 2, 3, 4}));
    }
}

TEST_F(CachedArt, EntriesOfAnotherKeyOrDamagedOnesAreNotTaken) {
    engine::Image picture(4, 4, engine::Rgba8{10, 20, 30, 255});
    ArtCache::Store("a", picture);
    ASSERT_TRUE(cacheHolds(folder(), 1));
    auto loaded = ArtCache::Load("a");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixels(), picture.pixels());
    EXPECT_FALSE(ArtCache::Load("b").has_value());

    // Cut short, the entry is refused and the icon would be drawn again.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) - 1);
    EXPECT_FALSE(ArtCache::Load("a").has_value());

    ArtCache::SetEnabled(false);
    ArtCache::Store("c", picture);
    EXPECT_FALSE(ArtCache::Load("a").has_value()) << "off, it neither reads nor writes";
}

// Whatever lies in the cache's place gives nothing, is removed and is drawn and stored again.
TEST_F(CachedArt, AnEntryThatCannotServeIsDroppedAndStoredAgain) {
    namespace fs = std::filesystem;
    const engine::Image picture(4, 4, engine::Rgba8{10, 20, 30, 255});
    struct Case {
        const char* name;
        // Receives the path of a good entry and damages or replaces what lies there. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*spoil)(const fs::path& entry);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& e) { fs::remove(e); fs::create_directories(e / "inside"); }},
        {"larger than any picture", [](const fs::path& e) { fs::resize_file(e, std::uintmax_t{1} << 30); }},
        {"a pixel changed", [](const fs::path& e) {
             std::fstream file(e, std::ios::in | std::ios::out | std::ios::binary);
             // Twelve bytes from the end is the first byte of the last pixel, before its other
             // three bytes and the 8-byte checksum. The picture's red value of 10 becomes 7, and
             // the checksum no longer matches. Opening for both reading and writing keeps the rest
             // of the file.
             file.seekp(-12, std::ios::end);
             file.write("\x07", 1);
         }},
        {"an endless device", [](const fs::path& e) { fs::remove(e); fs::create_symlink("/dev/zero", e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, so the wait cannot be met by an earlier entry and
        // the first file listed is the one just stored.
        fs::remove_all(folder());
        ArtCache::Store("a", picture);
        ASSERT_TRUE(cacheHolds(folder(), 1));
        const fs::path entry = fs::directory_iterator(folder())->path();
        c.spoil(entry);
        // Capturing starts after the damage is done and before the load, so the warning found
        // below belongs to this load.
        engine::LogCapture log;
        std::optional<engine::Image> loaded;
        EXPECT_NO_THROW(loaded = ArtCache::Load("a"));
        EXPECT_FALSE(loaded.has_value());
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[ArtCache] Dropped"));
        // The status is that of the entry itself, so for the symbolic link it tells whether the
        // link is gone, not whether the device it points to exists. The folder case has a
        // subfolder inside, so removing it takes a recursive delete.
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        ArtCache::Store("a", picture);
        ASSERT_TRUE(cacheHolds(folder(), 1));
        loaded = ArtCache::Load("a");
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->pixels(), picture.pixels());
    }
}

TEST_F(CachedArt, AFolderInAnIconsPlaceIsDrawnAgainNotThrown) {
    namespace fs = std::filesystem;
    const std::string path = "Prefabs/Icons/Elements/bakery_03";
    const engine::Image drawn = pixelsOf(GameArt::ElementIcon(path));
    ASSERT_TRUE(cacheHolds(folder(), 1));
    for (const auto& entry : fs::directory_iterator(folder())) {
        fs::remove(entry.path());
        // The folder takes the entry's exact name, so the request below meets it where it expects
        // a file. This goes through GameArt, where the test above calls the cache directly.
        fs::create_directory(entry.path());
    }
    GameArt::Clear();
    engine::Image again;
    EXPECT_NO_THROW(again = pixelsOf(GameArt::ElementIcon(path)));
    EXPECT_EQ(again.pixels(), drawn.pixels());
}

TEST_F(GeneratedArt, ABlockedLookIsMadeOnlyWhenAnIconIsFirstShownBlocked) {
    ASSERT_TRUE(GameArt::RegisterContentTemplates());
    const std::string tea = "Prefabs/Icons/Elements/tea_04", bakery = "Prefabs/Icons/Elements/bakery_01";
    engine::GameObject* icon = engine::Templates::instantiate(tea);
    ASSERT_NE(icon, nullptr);
    auto* component = icon->get<Blendora::Core::Configs::Elements::FieldElementIconComponent>();
    ASSERT_NE(component, nullptr);
    // The next icon takes the very next slot: no blocked look was put between them.
    const engine::Sprite normal = GameArt::ElementIcon(tea);
    // Slots are 128 pixels wide and fill a row from the left, so neighbours differ by one icon
    // width in x. Had the blocked look been made along with the tea icon, the bakery icon would be
    // two widths away.
    EXPECT_EQ(GameArt::ElementIcon(bakery).rect.x, normal.rect.x + GameArt::IconPixels);

    component->SetBlocked(true);
    const engine::Sprite blocked = *component->GetImage()->sprite();
    // The blocked look takes the third slot, after tea and bakery, which shows that it was made at
    // this point.
    EXPECT_EQ(blocked.rect.x, normal.rect.x + 2 * GameArt::IconPixels);
    EXPECT_EQ(pixelsOf(blocked).pixels(), ElementIconArt::Blocked(pixelsOf(normal)).pixels());
    // Asked again, the same look: it is made once.
    component->SetBlocked(false);
    component->SetBlocked(true);
    EXPECT_EQ(component->GetImage()->sprite()->rect, blocked.rect);
    EXPECT_EQ(GameArt::ElementIconBlocked(tea).rect, blocked.rect);
}

TEST_F(GeneratedArt, IconsDrawnAheadAreTheIconsDrawnOnDemandEachOnce) {
    const std::vector<std::string> paths = {"Prefabs/Icons/Elements/bakery_03", "Prefabs/Icons/Elements/tea_04",
                                            "Prefabs/Icons/Elements/bakery_03", "Sprites/Currency/Gold",
                                            "Prefabs/Icons/Elements/mill_02", "Prefabs/Icons/Elements/flowers_09"};
    GameArt::DrawAhead(paths);
    std::set<int> slots;
    for (const std::string& path : paths) {
        // Searching backwards from position 0 is a test for the prefix. The currency path is in
        // the list on purpose: drawing ahead must cope with it without giving it a slot among the
        // element icons.
        if (path.rfind(GameArt::ElementIconPrefix, 0) != 0) continue;
        SCOPED_TRACE(path);
        const engine::Sprite icon = GameArt::ElementIcon(path);
        slots.insert(icon.rect.x);
        EXPECT_EQ(pixelsOf(icon).pixels(), ElementIconArt::Draw(IconName::Parse(path), GameArt::IconPixels).pixels());
    }
    // Four kinds in the first four slots; the next icon asked for takes the fifth.
    EXPECT_EQ(slots, (std::set<int>{0, 128, 256, 384}));
    // The repeated bakery path and the currency path used up no slot, so the fifth icon stands at
    // x = 4 × 128 = 512.
    EXPECT_EQ(GameArt::ElementIcon("Prefabs/Icons/Elements/gift_01").rect.x, 4 * GameArt::IconPixels);
    // Asking again for what is drawn changes nothing.
    GameArt::DrawAhead(paths);
    // A second drawing ahead that took new slots would push this icon beyond x = 640.
    EXPECT_EQ(GameArt::ElementIcon("Prefabs/Icons/Elements/shed_01").rect.x, 5 * GameArt::IconPixels);
}

TEST_F(GeneratedArt, IconsDrawnAheadTogetherFillThePageTheyGrowAndNoMore) {
    const auto paths = shippedIconPaths();
    ASSERT_GT(paths.size(), 49u);
    const std::vector<std::string> board(paths.begin(), paths.begin() + 40);
    GameArt::DrawAhead(board);
    // The sprite's texture is read again after later requests, so the page must grow in place,
    // with the same texture object, for the heights below to mean anything.
    const engine::Sprite first = GameArt::ElementIcon(paths[0]);
    // 40 kinds: 3 rows of 16.
    EXPECT_EQ(first.texture->height(), 3 * GameArt::IconPixels);
    for (size_t i = 40; i < 48; ++i) GameArt::ElementIcon(paths[i]);
    EXPECT_EQ(first.texture->height(), 3 * GameArt::IconPixels) << "the third row had room for eight more";
    // The 49th icon is the first that no longer fits in 3 × 16 = 48 slots, so the page gains one
    // row and is 512 pixels high.
    GameArt::ElementIcon(paths[48]);
    EXPECT_EQ(first.texture->height(), 4 * GameArt::IconPixels);
    // The sample takes the first and last icons drawn ahead, one from between, and the one that
    // made the page grow.
    for (size_t i : {size_t{0}, size_t{17}, size_t{39}, size_t{48}}) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(pixelsOf(GameArt::ElementIcon(paths[i])).pixels(),
                  ElementIconArt::Draw(IconName::Parse(paths[i]), GameArt::IconPixels).pixels());
    }
}

TEST_F(GeneratedArt, TheIconPageGrowsWithWhatItHoldsAndIconsKeepTheirPixels) {
    const auto paths = shippedIconPaths();
    ASSERT_GT(paths.size(), 40u);
    const engine::Sprite first = GameArt::ElementIcon(paths[0]);
    // Copied before the page grows, to be compared with the same icon's pixels after several
    // enlargements.
    const engine::Image firstPixels = pixelsOf(first);
    EXPECT_EQ(first.texture->height(), GameArt::IconPixels) << "one row of slots to start with";
    // 2048 pixels hold 16 slots of 128, the row length behind the heights expected below.
    EXPECT_EQ(first.texture->width(), 2048);
    for (size_t i = 1; i < 40; ++i) GameArt::ElementIcon(paths[i]);
    // 40 kinds shown open: 40 slots, 3 rows of 16, in a page of 3 rows.
    EXPECT_EQ(first.texture->height(), 3 * GameArt::IconPixels);
    // Each also shown blocked: 80 slots, a page of 5 rows.
    for (size_t i = 0; i < 40; ++i) GameArt::ElementIconBlocked(paths[i]);
    EXPECT_EQ(first.texture->height(), 5 * GameArt::IconPixels);
    // Growth must not move a slot, because sprites handed out earlier keep their old rectangles
    // and would show another icon.
    EXPECT_EQ(GameArt::ElementIcon(paths[0]).rect, first.rect);
    EXPECT_EQ(pixelsOf(GameArt::ElementIcon(paths[0])).pixels(), firstPixels.pixels());
    EXPECT_EQ(pixelsOf(GameArt::ElementIcon(paths[39])).pixels(),
              ElementIconArt::Draw(IconName::Parse(paths[39]), GameArt::IconPixels).pixels());
}
