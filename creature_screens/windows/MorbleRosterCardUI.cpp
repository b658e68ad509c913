/*
 * Builds one roster card, fills it from a Morble and turns taps into callbacks or labour actions.
 * Build creates the parts and stores their handles, and awake hooks the buttons through those
 * handles, so they have to be set by then. Bind stores the Morble and three callbacks for the
 * click handlers, then updates texts, star and badge. RefreshLaborStatus can run again by itself
 * while a shift progresses, and lateUpdate moves the parts when the card changes between tall and
 * wide.
 */
#include "creature_screens/windows/MorbleRosterCardUI.h"

#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/views/MorbleFigureChoice.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using Labor::LaborShiftService;
using Services::MorbleInventoryService;

MorbleRosterCardUI& MorbleRosterCardUI::Build(engine::GameObject& object) {
    auto& image = object.getOrAdd<Image>();
    image.setColor(Color(0.12f, 0.16f, 0.23f, 1));
    auto& card = object.add<MorbleRosterCardUI>();
    auto& button = object.add<Button>();
    // The card's own background is the button graphic, so the whole card acts as one button
    // beneath the smaller ones.
    button.setTargetGraphic(&image);
    card.cardButton = button.handleAs<Button>();
    auto& portrait = ScreenParts::Box(object, "Portrait", 0.04f, 0.34f, 0.96f, 0.97f).add<Image>(Color::white());
    // The portrait covers much of the card; it ignores raycasts so that a tap on the figure
    // reaches the card button.
    portrait.setRaycastTarget(false);
    portrait.setPreserveAspect(true);
    card.portraitImage = portrait.handleAs<Image>();
    card.morbleNameText = ScreenParts::Text(object, "Name", "", 26, Color::white(), true, TextAnchor::MiddleLeft, 0.05f, 0.2f, 0.95f, 0.34f)
                              .handleAs<Label>();
    card.morbleLevelText = ScreenParts::Text(object, "Level", "", 22, Color(0.8f, 0.85f, 0.92f, 1), false, TextAnchor::MiddleLeft,
                                             0.05f, 0.12f, 0.4f, 0.22f)
                               .handleAs<Label>();
    card.morbleClassText = ScreenParts::Text(object, "Class", "", 22, Color::white(), true, TextAnchor::MiddleRight, 0.4f, 0.12f,
                                             0.95f, 0.22f)
                               .handleAs<Label>();
    card.morbleIdText = ScreenParts::Text(object, "Id", "", 22, Color(0.6f, 0.65f, 0.75f, 1), false, TextAnchor::MiddleLeft, 0.05f,
                                          0.12f, 0.4f, 0.12f)
                            .handleAs<Label>();
    if (auto* id = card.morbleIdText.lock()) id->gameObject().setActive(false);  // the name line says who it is
    auto& badge = ScreenParts::Box(object, "StatusContainer", 0.04f, 0.02f, 0.96f, 0.12f);
    // Idle is a starting look; RefreshLaborStatus replaces colour and text once a Morble is bound.
    auto& badgeImage = badge.add<Image>(MorbleScreenTexts::BadgeColor(MorbleScreenTexts::BadgeState::Idle));
    auto& badgeButton = badge.add<Button>();
    badgeButton.setTargetGraphic(&badgeImage);
    card.statusButton = badgeButton.handleAs<Button>();
    card.statusBadgeImage = badgeImage.handleAs<Image>();
    card.statusText = ScreenParts::Text(badge, "StatusText", "IDLE", 22, Color::white(), true, TextAnchor::MiddleCenter).handleAs<Label>();
    auto& star = ScreenParts::FlatButton(object, "FavoriteButton", Color(0, 0, 0, 0.35f), "\u2605", 30, 0.03f, 0.84f, 0.2f, 0.98f);
    card.favoriteButton = star.handleAs<Button>();
    // This is the plate behind the star sign. It relies on FlatButton putting an Image on the
    // button's own object. SetFavoriteVisual tints the caption and leaves this plate alone.
    card.favoriteStarImage = star.gameObject().get<Image>()->handleAs<Image>();
    auto& info = ScreenParts::FlatButton(object, "InfoButton", Color(0, 0, 0, 0.35f), "i", 28, 0.8f, 0.84f, 0.97f, 0.98f);
    card.infoButton = info.handleAs<Button>();
    return card;
}

// Listeners are added once here and read the current Morble and callbacks at tap time. Bind can
// therefore reuse the card for another Morble without stacking listeners.
void MorbleRosterCardUI::awake() {
    if (auto* b = cardButton.lock()) b->onClick().addListener([this] { HandleCardClicked(); });
    if (auto* b = favoriteButton.lock()) b->onClick().addListener([this] { HandleFavoriteClicked(); });
    if (auto* b = infoButton.lock()) b->onClick().addListener([this] { HandleInfoClicked(); });
    if (auto* b = statusButton.lock()) b->onClick().addListener([this] { HandleStatusBadgeClicked(); });
}

// A wide, low card (the landscape grid) shows its figure on the left and its lines beside it.
void MorbleRosterCardUI::lateUpdate() {
    auto* rect = gameObject().get<RectTransform>();
    if (!rect) return;
    const glm::vec2 size = rect->rectSize();
    // A card of 400 by 200 is wide, since 400 exceeds 320; one of 300 by 200 is not.
    const bool wide = size.x > 1.6f * size.y;
    // _arrangedWide starts at -1, which equals neither 0 nor 1, so the first pass that finds a
    // rect arranges the card. After that, work is done only when the shape flips.
    if (static_cast<int>(wide) != _arrangedWide) ArrangeForShape(wide);
}

void MorbleRosterCardUI::ArrangeForShape(bool wide) {
    _arrangedWide = wide ? 1 : 0;
    // Anchors are fractions of the card. Zeroing both offsets makes the part fill exactly its
    // anchor area, whatever margins it had. The handle is a template parameter because images and
    // labels have different handle types.
    const auto place = [](auto& handle, glm::vec2 min, glm::vec2 max) {
        if (auto* part = handle.lock()) part->rect().setAnchors(min, max).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    };
    if (wide) {
        place(portraitImage, {0.02f, 0.04f}, {0.36f, 0.96f});
        place(morbleNameText, {0.39f, 0.62f}, {0.97f, 0.92f});
        place(morbleLevelText, {0.39f, 0.36f}, {0.62f, 0.6f});
        place(morbleClassText, {0.62f, 0.36f}, {0.97f, 0.6f});
        // The badge is moved through its button, which sits on the container; the status text
        // inside follows along.
        if (auto* badge = statusButton.lock()) badge->rect().setAnchors({0.39f, 0.06f}, {0.97f, 0.33f}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    } else {
        place(portraitImage, {0.04f, 0.34f}, {0.96f, 0.97f});
        place(morbleNameText, {0.05f, 0.22f}, {0.95f, 0.34f});
        place(morbleLevelText, {0.05f, 0.12f}, {0.45f, 0.22f});
        place(morbleClassText, {0.45f, 0.12f}, {0.95f, 0.22f});
        if (auto* badge = statusButton.lock()) badge->rect().setAnchors({0.04f, 0.015f}, {0.96f, 0.115f}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    }
}

// Points the card at a Morble, or empties it when given null. It can be called repeatedly on the
// same card, as happens on page changes.
void MorbleRosterCardUI::Bind(Model::MorbleModelPtr morble, bool isFavorite, Callback onCardClick, Callback onFavoriteToggle,
                              Callback onInfoClick) {
    _currentMorble = std::move(morble);
    _onCardClick = std::move(onCardClick);
    _onFavoriteToggle = std::move(onFavoriteToggle);
    _onInfoClick = std::move(onInfoClick);
    // The fields were replaced before this check, so a hidden card keeps neither the old Morble
    // nor its callbacks, and the click handlers return early.
    if (!_currentMorble) {
        gameObject().setActive(false);
        return;
    }
    gameObject().setActive(true);
    const auto& m = *_currentMorble;
    if (auto* t = morbleNameText.lock()) t->setText(m.CleanName());
    if (auto* t = morbleIdText.lock()) t->setText(MorbleFigureChoice::IsStarterLike(m) ? "#" + m.CleanName() : "#" + m.id);
    // The level comes from the model's stage: stage 12 reads "Lv.12".
    if (auto* t = morbleLevelText.lock()) t->setText("Lv." + std::to_string(m.stage));
    if (auto* t = morbleClassText.lock()) {
        t->setText(Model::ToString(m.morbleClass));
        t->setColor(MorbleScreenTexts::ClassColor(m.morbleClass));
    }
    SetFavoriteVisual(isFavorite);
    RefreshLaborStatus();
}

// Changes the look alone: gold when favourite, faint white otherwise. Whether the Morble is a
// favourite is decided by the caller.
void MorbleRosterCardUI::SetFavoriteVisual(bool isFavorite) {
    if (auto* star = favoriteButton.lock())
        if (auto* caption = ScreenParts::CaptionOf(&star->gameObject()))
            caption->setColor(isFavorite ? Color(1, 0.85f, 0.2f, 1) : Color(1, 1, 1, 0.4f));
}

// Derives the badge from the labour service on each call and stores no state in the card, so it
// may run as often as needed. No service or no running shift gives the idle badge.
void MorbleRosterCardUI::RefreshLaborStatus() {
    if (!_currentMorble) return;
    using State = MorbleScreenTexts::BadgeState;
    auto* labour = LaborShiftService::Instance();
    State state = State::Idle;
    bool dungeon = false;
    float remaining = 0;
    if (labour && labour->IsMorbleWorking(_currentMorble->id)) {
        const auto* shift = labour->GetActiveShift(_currentMorble->id);
        if (shift && shift->IsReady()) state = State::Ready;
        else {
            // A Morble reported as working but without a shift object also lands here, shown as
            // running with 0 seconds left and not as a dungeon.
            state = State::Running;
            dungeon = shift && shift->IsDungeon();
            remaining = shift ? shift->RemainingSeconds() : 0.0f;
        }
    }
    if (auto* t = statusText.lock()) {
        t->setText(MorbleScreenTexts::BadgeText(state, dungeon, remaining));
        t->setColor(MorbleScreenTexts::BadgeTextColor(state));
    }
    if (auto* image = statusBadgeImage.lock()) image->setColor(MorbleScreenTexts::BadgeColor(state));
}

// Also the fallback of the status badge, so a badge tap with nothing to claim or speed up acts
// like a tap on the card.
void MorbleRosterCardUI::HandleCardClicked() {
    if (!_currentMorble) return;
    CreatureScreensHost::PlayButtonClick();
    if (_onCardClick) _onCardClick(_currentMorble);
}

// The star is not recoloured here; its look changes when Bind or SetFavoriteVisual is called with
// the new state.
void MorbleRosterCardUI::HandleFavoriteClicked() {
    if (!_currentMorble) return;
    CreatureScreensHost::PlayButtonClick();
    if (_onFavoriteToggle) _onFavoriteToggle(_currentMorble);
}

void MorbleRosterCardUI::HandleInfoClicked() {
    if (!_currentMorble) return;
    CreatureScreensHost::PlayButtonClick();
    if (_onInfoClick) _onInfoClick(_currentMorble);
}

// Tries the shortcuts in order: claim a ready shift, spend a potion on a nearly finished one, else
// behave as a card tap.
void MorbleRosterCardUI::HandleStatusBadgeClicked() {
    if (!_currentMorble) return;
    // A copy, because the service calls below can raise events that bind this card to another
    // Morble while the handler is still running.
    const std::string id = _currentMorble->id;
    auto* labour = LaborShiftService::Instance();
    if (labour && labour->IsMorbleWorking(id)) {
        const auto* shift = labour->GetActiveShift(id);
        if (!shift) return;
        if (shift->IsReady()) {
            std::optional<Labor::LaborShiftRewardResult> result;
            // Success needs both a true return and a filled result, as the loot window below
            // dereferences it.
            if (labour->TryClaimRewards(id, result) && result) {
                CreatureScreensHost::PlayCoinEarned();
                RefreshLaborStatus();
                if (auto* inspector = MorblePaperDollInspectorWindow::Instance()) inspector->ShowLootModal(*result, true);
                return;
            }
            // A claim that did not go through opens the Morble instead.
            HandleCardClicked();
            return;
        }
        auto* roster = MorbleInventoryService::Instance();
        // The potion call stands last because it is the step that spends something; time left and
        // stock are checked first. With the 15-minute limit, 14 minutes left can spend a potion,
        // while 16 opens the Morble.
        if (shift->RemainingSeconds() <= MorbleScreenTexts::BadgeDrinkSeconds && roster && roster->SpeedPotionsCount() > 0 &&
            roster->TryUseSpeedPotion(id)) {
            CreatureScreensHost::PlayCoinEarned();
            RefreshLaborStatus();
            return;
        }
    }
    HandleCardClicked();
}

}  // namespace Drevikon::Vozerud::UI
