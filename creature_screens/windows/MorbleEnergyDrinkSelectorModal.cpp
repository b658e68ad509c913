/*
 * Builds the dialog once and keeps it hidden, fills it for one Morble on Open, and then lets
 * UpdateCountdown decide in each update whether it stays open. The held Morble is the central
 * state: Open sets it, Close drops it, and without it neither the countdown nor a drink click does
 * anything. Open, update and a drink click all lead to HandleShiftCompleted once the shift is
 * over, and that closes the dialog before the parent inspector is told to claim.
 */
#include "creature_screens/windows/MorbleEnergyDrinkSelectorModal.h"

#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "board/art/GameArt.h"
#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using Labor::LaborShiftService;
using Services::MorbleEnergyDrinkTier;
using Services::MorbleInventoryService;

namespace {
MorbleEnergyDrinkSelectorModal* g_instance = nullptr;

struct DrinkSpec {
    MorbleEnergyDrinkTier tier;
    const char* name;
    const char* title;
    const char* effect;
    const char* iconConfig;
};
// One entry per row, in the order shown. The name only labels the row's scene object, and the last
// text is the config id through which the icon is looked up.
constexpr DrinkSpec Drinks[] = {
    {MorbleEnergyDrinkTier::Drink1h, "Drink1h", "Poción Energética Menor", "Reduce 1 Hora", "04_minor_vigor_potion"},
    {MorbleEnergyDrinkTier::Drink3h, "Drink3h", "Tónico Energético Estándar", "Reduce 3 Horas", "05_vigor_potion"},
    {MorbleEnergyDrinkTier::Drink8h, "Drink8h", "Elixir Energético Fuerte", "Reduce 8 Horas", "06_strong_vigor_potion"},
    {MorbleEnergyDrinkTier::Drink24h, "Drink24h", "Pócima Suprema de Veldara", "Reduce 24 Horas", "07_superior_vigor_potion"}};
}  // namespace

MorbleEnergyDrinkSelectorModal* MorbleEnergyDrinkSelectorModal::Instance() { return g_instance; }

void MorbleEnergyDrinkSelectorModal::awake() {
    // A second modal destroys itself before building anything. Its onDestroy leaves g_instance
    // alone, because that still points to the first one.
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    _isInstance = true;
    EnsureModalUI();
    Close();
}

void MorbleEnergyDrinkSelectorModal::onDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void MorbleEnergyDrinkSelectorModal::EnsureModalUI() {
    // Both awake and Open come through here; the flag keeps the second call from adding another
    // set of children and listeners.
    if (_isBuilt) return;
    auto& self = gameObject();
    self.getOrAdd<RectTransform>().setAnchors({0, 0}, {1, 1}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    auto& backdrop = ScreenParts::Panel(self, "Backdrop", Color(0, 0, 0, 0.75f));
    backdrop.gameObject().add<Button>().onClick().addListener([this] { Close(); });
    auto& dialog = ScreenParts::Panel(self, "ModalDialog", Color(0.08f, 0.11f, 0.16f, 0.98f), 0.5f, 0.5f, 0.5f, 0.5f).gameObject();
    dialog.add<FitInParent>(1000.0f, 1300.0f, 24.0f);
    ScreenParts::Text(dialog, "TitleText", "ACELERAR FAENA LABORAL", 34, Color(0.96f, 0.62f, 0.04f, 1), true, TextAnchor::MiddleLeft, 0.06f,
                      0.9f, 0.85f, 0.97f);
    ScreenParts::FlatButton(dialog, "Btn_Close", Color(0.2f, 0.25f, 0.35f, 1), "X", 32, 0.87f, 0.9f, 0.96f, 0.97f)
        .onClick()
        .addListener([this] { Close(); });
    _morbleNameText = ScreenParts::Text(dialog, "MorbleNameText", "", 26, Color(0.8f, 0.85f, 0.92f, 1), false, TextAnchor::MiddleLeft,
                                        0.06f, 0.83f, 0.94f, 0.89f)
                          .handleAs<Label>();
    auto& banner = ScreenParts::Panel(dialog, "CountdownBanner", Color(0.04f, 0.06f, 0.09f, 1), 0.06f, 0.74f, 0.94f, 0.82f).gameObject();
    _countdownText = ScreenParts::Text(banner, "CountdownText", "", 28, Color(0.02f, 0.71f, 0.83f, 1), false, TextAnchor::MiddleCenter)
                         .handleAs<Label>();
    auto& rows = ScreenParts::Box(dialog, "RowsContainer", 0.06f, 0.04f, 0.94f, 0.71f);
    auto& layout = rows.add<VerticalLayoutGroup>();
    layout.setSpacing(14).setChildControlSize(true, true).setChildForceExpand(true, true);
    // The 4 must match the length of both Drinks and _rows; a further tier needs all three
    // changed.
    for (size_t i = 0; i < 4; ++i) {
        const auto& spec = Drinks[i];
        auto& row = ScreenParts::Panel(rows, std::string("Row_") + spec.name, Color(0.12f, 0.16f, 0.23f, 1)).gameObject();
        // Starts fully transparent and turns white only once a sprite is set, so a missing config
        // or icon name leaves an empty space instead of a plain white box.
        auto& icon = ScreenParts::Box(row, "Icon", 0.03f, 0.12f, 0.18f, 0.88f).add<Image>(Color(1, 1, 1, 0));
        icon.setPreserveAspect(true);
        if (auto* configs = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::IConfigsService>())
            if (const auto config = configs->GetConfig(spec.iconConfig); config && !config->CommonSettings.Icon.empty()) {
                icon.setSprite(Blendora::Game::Art::GameArt::ElementIcon(config->CommonSettings.Icon));
                icon.setColor(Color::white());
            }
        auto& texts = ScreenParts::Box(row, "InfoTexts", 0.21f, 0.06f, 0.68f, 0.94f);
        ScreenParts::Text(texts, "Title", spec.title, 26, Color::white(), true, TextAnchor::MiddleLeft, 0, 0.6f, 1, 1);
        ScreenParts::Text(texts, "Effect", spec.effect, 24, Color(0.06f, 0.71f, 0.83f, 1), false, TextAnchor::MiddleLeft, 0, 0.32f, 1, 0.6f);
        auto& count = ScreenParts::Text(texts, "Count", "", 22, Color(0.96f, 0.62f, 0.04f, 1), false, TextAnchor::MiddleLeft, 0, 0, 1, 0.32f);
        auto& use = ScreenParts::FlatButton(row, "Btn_Use", Color(0.1f, 0.5f, 0.35f, 1), "USAR", 26, 0.71f, 0.2f, 0.97f, 0.8f);
        const auto tier = spec.tier;
        use.onClick().addListener([this, tier] { OnDrinkClicked(tier); });
        _rows[i] = {tier, count.handleAs<Label>(), use.handleAs<Button>()};
    }
    _isBuilt = true;
}

bool MorbleEnergyDrinkSelectorModal::IsShown() const { return gameObject().activeSelf(); }

// Dropping the Morble is what stops the countdown, since update checks it. The parent handle stays
// until the next Open replaces it.
void MorbleEnergyDrinkSelectorModal::Close() {
    gameObject().setActive(false);
    _currentMorble.reset();
}

// A null Morble leaves the modal as it was. A null parent stores an empty handle, so an inspector
// from an earlier Open is not told to claim for this Morble. The texts and rows are filled before
// the object is activated.
void MorbleEnergyDrinkSelectorModal::Open(const Model::MorbleModelPtr& morble, MorblePaperDollInspectorWindow* parent) {
    if (!morble) return;
    EnsureModalUI();
    _currentMorble = morble;
    _parentWindow = parent ? parent->handleAs<MorblePaperDollInspectorWindow>() : engine::Handle<MorblePaperDollInspectorWindow>();
    if (auto* t = _morbleNameText.lock()) t->setText(engine::formatString("Morble: <b>{0}</b> (Lv.{1})", morble->CleanName(), morble->stage));
    RefreshRows();
    // A shift that is already over is claimed at once; the modal then stays closed.
    if (!UpdateCountdown()) return;
    gameObject().setActive(true);
    gameObject().setAsLastSibling();
}

// Without an inventory service the stock counts as 0. A count of 3 shows "x3 disponibles" and an
// active "USAR" button; 0 shows "Agotado (0)" and a disabled button reading "VACÍO".
void MorbleEnergyDrinkSelectorModal::RefreshRows() {
    auto* roster = MorbleInventoryService::Instance();
    for (auto& row : _rows) {
        const int count = roster ? roster->GetEnergyDrinkCount(row.tier) : 0;
        if (auto* t = row.countBadgeText.lock())
            t->setText(count > 0 ? engine::formatString("<color=#F59E0B><b>x{0}</b> disponibles</color>", count)
                                 : "<color=#6B7280>Agotado (0)</color>");
        if (auto* b = row.useButton.lock()) {
            b->setInteractable(count > 0);
            if (auto* caption = ScreenParts::CaptionOf(&b->gameObject())) caption->setText(count > 0 ? "USAR" : "VACÍO");
        }
    }
}

// A Morble with no active shift counts as finished, just like a shift that is ready or has 0
// seconds left. With no labour service or no Morble it returns true and leaves the text alone, so
// true does not prove that a shift is running. After false, _currentMorble is already null.
bool MorbleEnergyDrinkSelectorModal::UpdateCountdown() {
    auto* labour = LaborShiftService::Instance();
    if (!labour || !_currentMorble) return true;
    const auto* shift = labour->GetActiveShift(_currentMorble->id);
    if (!shift || shift->IsReady() || shift->RemainingSeconds() <= 0) {
        if (auto* t = _countdownText.lock()) t->setText("<color=#10B981><b>¡FAENA COMPLETADA!</b></color>");
        HandleShiftCompleted();
        return false;
    }
    if (auto* t = _countdownText.lock()) t->setText("TIEMPO RESTANTE: <b>" + MorbleScreenTexts::Countdown(shift->RemainingSeconds()) + "</b>");
    return true;
}

void MorbleEnergyDrinkSelectorModal::update() {
    // The result can be ignored here: on false the modal has already closed itself and dropped the
    // Morble.
    if (_currentMorble) UpdateCountdown();
}

// The Morble is checked before Close, which resets it; checked afterwards, the claim would never
// be passed on. A repeated call finds no Morble and so does not claim again.
void MorbleEnergyDrinkSelectorModal::HandleShiftCompleted() {
    auto* parent = _parentWindow.lock();
    const bool hadMorble = _currentMorble != nullptr;
    Close();
    if (parent && hadMorble) parent->OnClaimRewardsClicked();
}

// Checks the stock itself rather than relying on the disabled button, as the method is public. A
// refused use plays only the click sound and changes nothing on screen.
void MorbleEnergyDrinkSelectorModal::OnDrinkClicked(MorbleEnergyDrinkTier tier) {
    auto* roster = MorbleInventoryService::Instance();
    auto* labour = LaborShiftService::Instance();
    if (!_currentMorble || !roster || !labour) return;
    if (roster->GetEnergyDrinkCount(tier) < 1) {
        CreatureScreensHost::ShowToast("No posees existencias de esta bebida.");
        return;
    }
    if (!roster->TryUseEnergyDrink(_currentMorble->id, tier)) {
        CreatureScreensHost::PlayButtonClick();
        return;
    }
    CreatureScreensHost::PlayCoinEarned();
    // Looked up after the drink is used, so the choice rests on the new remaining time: with 3600
    // seconds left the rows, countdown and inspector are refreshed, while with 0 left, or no shift
    // any more, the code falls through to the claim.
    const auto* shift = labour->GetActiveShift(_currentMorble->id);
    if (shift && !shift->IsReady() && shift->RemainingSeconds() > 0) {
        RefreshRows();
        UpdateCountdown();
        if (auto* parent = _parentWindow.lock()) parent->RefreshAll();
        return;
    }
    HandleShiftCompleted();
}

}  // namespace Drevikon::Vozerud::UI
