// The shipped 2D content: any 128-digit gene string decodes, mixes and assembles into a
// figure, and a figure plays "action/idle/normal" offscreen on the software renderer,
// recoloured by its palette; a mystic one shows its id, mirrored when flipped. The pictures
// go to $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"
#include "tests/engine/render/VisualTest.h"
#include "tests/mixer/mixer2d/ShippedMixerTest.h"
#include "tests/support/TempDir.h"

using namespace Halvane::MorbleMixer;
using namespace Halvane::MorbleMixer::Engine;

namespace {

std::string randomGenes(std::mt19937_64& random) {
    static const char* digits = "0123456789abcdef";
    std::string genes = "0x";
    for (int i = 0; i < 128; ++i) genes.push_back(digits[random() % 16]);
    return genes;
}

// Writes a field (offset counted from the top bit) into 128-digit gene text.
void setField(std::string& hex, int offset, int width, int value) {
    for (int k = 0; k < width; ++k) {
        const int bit = offset + k;
        const bool on = (value >> (width - 1 - k)) & 1;
        const size_t digit = static_cast<size_t>(bit / 4);
        int v = std::stoi(std::string(1, hex[digit]), nullptr, 16);
        const int mask = 1 << (3 - bit % 4);
        v = on ? (v | mask) : (v & ~mask);
        hex[digit] = "0123456789abcdef"[v];
    }
}

// Genes as a minted creature has them: a named class, body skin 0, a listed colour, plain skins.
std::string realisticGenes(std::mt19937_64& random, int classValue) {
    std::string hex = randomGenes(random).substr(2);
    setField(hex, 0, 5, classValue);
    setField(hex, 56, 9, 0);
    setField(hex, 92, 6, static_cast<int>(random() % 4));
    for (int part = 0; part < 6; ++part) setField(hex, 128 + 64 * part + 16, 9, 0);
    return "0x" + hex;
}

// A mystic beast: class 0, body skin 0, the eyes' skin gene 1 (bits 144..152).
std::string mysticGenes() {
    std::string hex(128, '0');
    // The eyes block starts at bit 128 (digit 32); its skin field sits at bits 16..24 of the
    // block: bit 152 is the last bit of the field, the low bit of digit 38 (bits 152..155).
    hex[38] = '8';
    return "0x" + hex;
}

class ShippedFigures : public mixer2d_tests::ShippedMixerTest {};

}  // namespace

TEST_F(ShippedFigures, AnyGeneStringBuildsAWholeFigure) {
    std::mt19937_64 random(20261228);
    int errors = 0;
    const int id = engine::Log::addSink([&](const engine::LogEntry& e) { errors += e.level >= engine::LogLevel::Warning; });
    Morble2dBuilder* builder = Mixer::Builder();
    ASSERT_NE(builder, nullptr);
    for (int i = 0; i < 3000; ++i) {
        const std::string genes = randomGenes(random);
        SCOPED_TRACE(genes);
        Morble2dBuilderResult result;
        ASSERT_NO_THROW(result = builder->BuildSkeletonFromGene(std::to_string(i), genes, 1.f, false));
        ASSERT_EQ(result.error, "");
        const auto& data = result.skeletonDataAsset->skeletonData();
        ASSERT_NE(data, nullptr);
        // Every part has a sample and the body draws.
        for (const char* part : {"body", "back", "ear", "eyes", "horn", "tail", "mouth"}) EXPECT_FALSE(result.adultCombo[part].empty()) << part;
        EXPECT_GE(data->findSlot("body"), 0);
        ASSERT_NE(data->findAnimation("action/idle/normal"), nullptr);
    }
    engine::Log::removeSink(id);
    EXPECT_EQ(errors, 0);
}

TEST_F(ShippedFigures, PlaysIdleRecolouredOffscreen) {
    std::string failure;
    auto renderer = render_tests::startOffscreenRenderer(failure);
    ASSERT_NE(renderer, nullptr) << failure;
    const int width = 600, height = 300;
    std::mt19937_64 random(7);
    std::vector<std::unique_ptr<Morble2dFigure>> figures;
    for (int classValue : {4, 3, 17}) {  // aquatic, plant, dawn
        figures.push_back(Morble2dFigure::Build(std::to_string(100 + classValue), realisticGenes(random, classValue)));
        ASSERT_NE(figures.back(), nullptr);
    }
    engine::Image first, later;
    for (int frame = 0; frame < 2; ++frame) {
        engine::DrawList list;
        for (size_t i = 0; i < figures.size(); ++i) {
            if (frame == 1) figures[i]->Update(0.8f);
            EXPECT_GT(figures[i]->Draw(list, 100.f + 200.f * static_cast<float>(i), 270.f, 200.f), 0u);
        }
        renderer->beginFrame(width, height, {40, 44, 52, 255});
        renderer->submit(list);
        renderer->endFrame();
        (frame == 0 ? first : later) = renderer->readPixels();
    }
    const auto dir = render_tests::artifactsDir();
    ASSERT_TRUE(first.savePng((dir / "morble2d-idle-0.png").string()));
    ASSERT_TRUE(later.savePng((dir / "morble2d-idle-1.png").string()));
    // Recoloured: the palette gives saturated colour (a grey or white page would not).
    int coloured = 0, changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = first.pixel(x, y);
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            coloured += hi - lo > 60 ? 1 : 0;
            changed += p == later.pixel(x, y) ? 0 : 1;
        }
    EXPECT_GT(coloured, 3000);
    EXPECT_GT(changed, 200);  // the idle moved the figures
}

TEST_F(ShippedFigures, MysticShowsItsIdMirroredWhenFlipped) {
    std::string failure;
    auto renderer = render_tests::startOffscreenRenderer(failure);
    ASSERT_NE(renderer, nullptr) << failure;
    auto figure = Morble2dFigure::Build("123", mysticGenes());
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->IsMystic());
    auto* skeleton = figure->Animation().skeleton();
    auto attachmentOf = [&](const char* slot) {
        const auto* s = skeleton->findSlot(slot);
        return s && s->attachment ? s->attachment->name : std::string();
    };
    EXPECT_EQ(attachmentOf("body-class"), "body-class-beast");
    // "123" is kept as "  123": the blanks leave f and e empty.
    EXPECT_EQ(attachmentOf("body-id-f"), "");
    EXPECT_EQ(attachmentOf("body-id-e"), "");
    EXPECT_EQ(attachmentOf("body-id-d"), "body-id-01-beast");
    EXPECT_EQ(attachmentOf("body-id-c"), "body-id-02-beast");
    EXPECT_EQ(attachmentOf("body-id-b"), "body-id-03-beast");
    EXPECT_EQ(attachmentOf("body-id-a"), "");
    engine::Image pictures[2];
    for (int flipped = 0; flipped < 2; ++flipped) {
        figure->SetFlipped(flipped == 1);
        figure->Update(0);
        engine::DrawList list;
        figure->Draw(list, 150.f, 280.f, 240.f);
        renderer->beginFrame(300, 300, {40, 44, 52, 255});
        renderer->submit(list);
        renderer->endFrame();
        pictures[flipped] = renderer->readPixels();
    }
    EXPECT_EQ(attachmentOf("body-id-c"), "body-id-01-beast-flipx");
    EXPECT_EQ(attachmentOf("body-id-d"), "body-id-02-beast-flipx");
    EXPECT_EQ(attachmentOf("body-id-e"), "body-id-03-beast-flipx");
    EXPECT_EQ(attachmentOf("body-id-b"), "");
    const auto dir = render_tests::artifactsDir();
    ASSERT_TRUE(pictures[0].savePng((dir / "morble2d-mystic.png").string()));
    ASSERT_TRUE(pictures[1].savePng((dir / "morble2d-mystic-flipped.png").string()));
}

TEST_F(ShippedFigures, AccessoriesPinToTheirMarkerBones) {
    auto figure = Morble2dFigure::Build("5", "0x" + std::string(128, '0'));
    ASSERT_NE(figure, nullptr);
    IAccessoryController& accessories = figure->Accessories();
    accessories.Equip("hip");  // no digit: no type
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Hip));
    accessories.Equip("hip01");
    ASSERT_TRUE(accessories.Has(MorbleAccessoryType::Hip));
    EXPECT_EQ(AccessoryController::SkeletonDataPath(MorbleAccessoryType::Hip, "hip01"), "accessory/hip/hip01/hip01_SkeletonData");
    accessories.Load(MorbleAccessoryType::Neck, "neck01");
    accessories.Load(MorbleAccessoryType::Neck, "neck01");  // replaces the first
    ASSERT_TRUE(accessories.Has(MorbleAccessoryType::Neck));
    figure->Update(0.1f);
    engine::DrawList withAccessories;
    const size_t dressed = figure->Draw(withAccessories, 100, 200, 150);
    accessories.Load(MorbleAccessoryType::Neck, "  ");  // a blank name takes it off
    EXPECT_FALSE(accessories.Has(MorbleAccessoryType::Neck));
    accessories.Unload(MorbleAccessoryType::Hip);
    engine::DrawList bare;
    EXPECT_EQ(figure->Draw(bare, 100, 200, 150) + 4, dressed);  // two quads each
}

TEST_F(ShippedFigures, AccessoryNamesNeverReachOtherFolders) {
    auto figure = Morble2dFigure::Build("5", "0x" + std::string(128, '0'));
    ASSERT_NE(figure, nullptr);
    // A copy of a real accessory planted where a name with a separator would lead.
    testing_support::TempDir planted;
    const auto source = testing_support::resourcesDir() / "accessory/hip/hip01/hip01_SkeletonData.json";
    for (const char* folder : {"accessory/hip/hip2/evil/hip2", "accessory/hip/hip3\\x/hip3\\x"}) {
        std::filesystem::create_directories(planted.path() / folder);
    }
    std::filesystem::copy_file(source, planted.path() / "accessory/hip/hip2/evil/hip2/evil_SkeletonData.json");
    std::filesystem::copy_file(source, planted.path() / "accessory/hip/hip3\\x/hip3\\x_SkeletonData.json");
    engine::Resources::setRoot(planted.path());
    for (const char* name : {"hip2/evil", "hip3\\x", "hip1/../../hip01", "..hip4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AccessoryController::SkeletonDataPath(MorbleAccessoryType::Hip, name), "");
        figure->Accessories().Equip(name);
        EXPECT_FALSE(figure->Accessories().Has(MorbleAccessoryType::Hip));
    }
    engine::Resources::setRoot(testing_support::resourcesDir());
}
