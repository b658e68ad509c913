// The starter avatars in the running game: each drawn once by the avatar renderer from the
// starter's genes, shown on the starters' roster cards and in the inspector's header, at a
// phone's and a desktop's size.
#include "creature_screens/views/MorbleFigureChoice.h"
#include "creature_screens/views/StarterAvatars.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Image.h"
#include "tests/creature_screens/e2e/CreatureRig.h"

namespace creature_tests {
namespace {

using UI::MorbleFigureChoice;
using UI::StarterAvatars;

// Joins the avatar folder and the resource name at that place in the starters' table, giving the
// path that StarterAvatars is asked with below. The index is not checked here, so callers stay
// below the table's size.
std::string avatarPath(size_t index) {
    return std::string(MorbleFigureChoice::AvatarFolder) +
           std::string(MorbleFigureChoice::StarterResourceNames()[index].resourceName);
}

// Gives null for a dead handle, an inactive object and an image without a sprite alike, so a match
// with a texture also proves that the image is visible. The pointer is borrowed from the sprite
// and fit for comparing, not for keeping.
const engine::Texture* shownTexture(const engine::Handle<engine::ui::Image>& image) {
    auto* i = image.lock();
    return i && i->gameObject().activeInHierarchy() && i->sprite() ? i->sprite()->texture.get() : nullptr;
}

class StarterAvatarPictures : public CreatureRig, public ::testing::WithParamInterface<shell_tests::ScreenSize> {};

TEST_P(StarterAvatarPictures, EachStarterIsDrawnOnceAndShownOnItsCardAndInTheInspectorHeader) {
    const auto size = GetParam();
    startGame(size.width, size.height);
    if (HasFatalFailure()) return;
    openVozerudTab();
    if (HasFatalFailure()) return;

    // Every starter's picture: its own, of the asked size, the figure on a clear background.
    const auto& table = MorbleFigureChoice::StarterResourceNames();
    // Keeps the pictures already checked, so each new one is compared with those before it and no
    // pair is compared twice.
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(avatarPath(i));
        // DrawnPicture is asked before Picture, so this sees what opening the tab left behind,
        // before the test itself asks for a picture.
        const auto picture = StarterAvatars::DrawnPicture(avatarPath(i));
        ASSERT_TRUE(picture) << "the roster's first showing draws every starter's avatar";
        // Compares pointers: a second drawing with equal pixels in a new texture would fail.
        EXPECT_EQ(StarterAvatars::Picture(avatarPath(i)), picture) << "drawn once, then kept";
        const engine::Image& image = picture->image();
        ASSERT_EQ(image.width(), StarterAvatars::PictureSize);
        ASSERT_EQ(image.height(), StarterAvatars::PictureSize);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y).a > 0) ++covered;
        // For a picture of 100 by 100, all is 10000 and covered must lie between 501 and 8999.
        // Multiplying by 9 before dividing by 10 keeps the integer division from giving 0.
        const int all = image.width() * image.height();
        EXPECT_GT(covered, all / 20) << "the starter is in the picture";
        EXPECT_LT(covered, all * 9 / 10) << "around it the picture is clear";
        // The first element spells out std::pair so that the list's type can be deduced; the bare
        // braces after it then convert to that type.
        for (const auto& [x, y] : {std::pair{0, 0}, {image.width() - 1, 0}, {0, image.height() - 1}})
            EXPECT_EQ(image.pixel(x, y).a, 0);
        // Compares the pixels here, not the pointers, so two starters drawn alike into separate
        // textures are caught.
        for (const auto& other : pictures) EXPECT_FALSE(other->image().pixels() == image.pixels()) << "each starter looks like itself";
        pictures.push_back(picture);
        const auto file = render_tests::artifactsDir() / ("creatures_avatar_" + std::string(table[i].key) + ".png");
        // The picture has the same size in both runs and its file name holds no window size, so
        // one run writes it.
        if (size.width == 540) {
            EXPECT_TRUE(image.savePng(file.string()));
        }
    }

    // The starters' cards show their avatars' pictures.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        auto* card = roster().Card(i);
        ASSERT_TRUE(card && card->CurrentMorble());
        // The path comes from the Morble on the card and not from the card's number, so the check
        // does not depend on the cards standing in the table's order.
        const std::string path = MorbleFigureChoice::ShownAvatarPathFor(*card->CurrentMorble());
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(shownTexture(card->portraitImage), StarterAvatars::DrawnPicture(path).get());
    }
    shoot(std::string("creatures_avatar_cards_") + size.name);

    // The inspector's header shows the starter's picture beside its name.
    press(roster().Card(0)->cardButton);
    ASSERT_TRUE(stepUntil([] { return UI::MorblePaperDollInspectorWindow::Instance()->IsShown(); }));
    step(10);
    // Refers to the inspector's current Morble, so it is read and copied before Open below gives
    // the window another one.
    const auto& starter = *inspector().CurrentMorble();
    EXPECT_EQ(shownTexture(inspector().headerPortraitImage),
              StarterAvatars::DrawnPicture(MorbleFigureChoice::ShownAvatarPathFor(starter)).get());
    // Brings the layout up to date before the two rectangles are read from it.
    engine::ui::UISystem::ensureLayout();
    const auto portraitRect = inspector().headerPortraitImage.lock()->rect().screenRect();
    const auto nameRect = inspector().morbleNameText.lock()->rect().screenRect();
    // The 1 allows for rounding: a picture ending at 100 passes with a name that starts at 99.5.
    EXPECT_LE(portraitRect.x + portraitRect.width, nameRect.x + 1) << "the name stands beside the picture";
    EXPECT_GE(portraitRect.height, 40.0f) << "the picture is big enough to see";
    shoot(std::string("creatures_avatar_inspector_") + size.name);

    // A Morble built from its own genes has no avatar picture in the header.
    auto built = std::make_shared<Drevikon::Vozerud::Model::MorbleModel>(starter);
    // The copy keeps the starter untouched and takes over its other fields. Its genes are still a
    // starter's, so the empty header shows that such genes alone do not bring an avatar picture.
    built->id = "4242";
    built->name = "Built";
    built->isStarter = false;
    built->genes = StarterAvatars::GenesFor(3);
    inspector().Open(built);
    step(2);
    EXPECT_EQ(shownTexture(inspector().headerPortraitImage), nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The width 540 is also what the test compares with before it saves the avatar files, so changing
// it here means changing it there.
INSTANTIATE_TEST_SUITE_P(Sizes, StarterAvatarPictures,
                         ::testing::Values(shell_tests::ScreenSize{540, 960, "phone_540x960"},
                                           shell_tests::ScreenSize{1280, 720, "desktop_1280x720"}),
                         [](const auto& info) { return shell_tests::sizeTestName(info.param); });

}  // namespace
}  // namespace creature_tests
