/*
 * Draws stock amounts from the shared materials inventory into labels, one family of resources at
 * a time. Whether the family changes through the buttons or the setters, the path ends in
 * RefreshDisplay, which rereads the registry and the inventory in full instead of patching single
 * labels. The constructor turns raw card pointers into handles, held in three lists that run
 * parallel to materialCards, so one index reaches a card and its objects. awake wires the paging
 * buttons, while onEnable and onDisable add and remove the inventory listener as a pair.
 */
#include "shell/hub/MaterialsInventoryModalWindow.h"

#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/hub/HubAccountRules.h"

namespace Drevikon::UI {

using Vozerud::Configs::LaborResourceRegistry;
using Vozerud::Labor::PlayerMaterialsInventory;

namespace {

void setText(const engine::Handle<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.lock()) l->setText(text);
}

std::string amountOf(MaterialsInventoryModalWindow::Material type) {
    return engine::formatString("{0:N0}", PlayerMaterialsInventory::Instance().GetAmount(type));
}

// What shows or hides a card: its root, else the amount label's parent, else the icon's.
engine::GameObject* cardObject(const MaterialsInventoryModalWindow::MaterialCardUI& card) {
    if (card.cardRoot) return card.cardRoot;
    if (card.amountText && card.amountText->gameObject().parent()) return card.amountText->gameObject().parent();
    if (card.iconImage && card.iconImage->gameObject().parent()) return card.iconImage->gameObject().parent();
    return nullptr;
}

}  // namespace

MaterialsInventoryModalWindow::MaterialsInventoryModalWindow(Parts p)
    : titleText(engine::handleTo(p.titleText)),
      currentFamilyTitleText(engine::handleTo(p.currentFamilyTitleText)),
      paginationText(engine::handleTo(p.paginationText)),
      previousFamilyButton(engine::handleTo(p.previousFamilyButton)),
      nextFamilyButton(engine::handleTo(p.nextFamilyButton)),
      materialCards(std::move(p.materialCards)),
      woodCountText(engine::handleTo(p.woodCountText)),
      stoneCountText(engine::handleTo(p.stoneCountText)),
      ironCountText(engine::handleTo(p.ironCountText)),
      clayCountText(engine::handleTo(p.clayCountText)),
      herbsCountText(engine::handleTo(p.herbsCountText)),
      spicesCountText(engine::handleTo(p.spicesCountText)) {
    // Reads the member, not p.materialCards, which was moved from in the initialiser list above.
    for (const auto& card : materialCards) {
        engine::GameObject* object = cardObject(card);
        // A card with nothing to show or hide still gets an entry, an empty handle. The three
        // lists must stay as long as materialCards, because RefreshDisplay indexes them without a
        // check.
        _cardRoots.push_back(object ? object->handle() : engine::Handle<engine::GameObject>{});
        _cardNames.push_back(engine::handleTo(card.nameText));
        _cardAmounts.push_back(engine::handleTo(card.amountText));
    }
}

void MaterialsInventoryModalWindow::awake() {
    BaseModalWindow::awake();
    // Fills a blank label only, so a title already set on it stays.
    if (auto* title = titleText.lock(); title && title->text().empty()) title->setText(DefaultTitle);
    // The listeners hold a handle instead of this: a click that comes after the window is
    // destroyed locks nothing and does nothing.
    auto self = handleAs<MaterialsInventoryModalWindow>();
    if (auto* button = previousFamilyButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->PreviousFamily();
        });
    if (auto* button = nextFamilyButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->NextFamily();
        });
}

void MaterialsInventoryModalWindow::onEnable() {
    auto self = handleAs<MaterialsInventoryModalWindow>();
    _materialsToken = PlayerMaterialsInventory::Instance().OnMaterialChanged.add([self](Material, int32_t, int32_t) {
        if (auto* window = self.lock()) window->RefreshDisplay();
    });
    // Changes made while the window was disabled were not heard, so the cards catch up here.
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::onDisable() {
    // A token of 0 means no listener is held; resetting it below keeps a later disable from
    // removing it twice.
    if (_materialsToken) PlayerMaterialsInventory::Instance().OnMaterialChanged.remove(_materialsToken);
    _materialsToken = 0;
}

void MaterialsInventoryModalWindow::Open() {
    BaseModalWindow::Open();
    // Opening a window that is already enabled does not run onEnable, so the redraw is repeated
    // here.
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::NextFamily() {
    currentFamily = static_cast<Family>(Hub::NextFamily(static_cast<int>(currentFamily)));
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::PreviousFamily() {
    currentFamily = static_cast<Family>(Hub::PreviousFamily(static_cast<int>(currentFamily)));
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::SetFamily(Family family) {
    currentFamily = family;
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::SetFamilyIndex(int index) {
    currentFamily = static_cast<Family>(Hub::ClampFamily(index));
    RefreshDisplay();
}

void MaterialsInventoryModalWindow::RefreshDisplay() {
    setText(currentFamilyTitleText, LaborResourceRegistry::GetFamilyDisplayName(currentFamily));
    // The family's own number serves as the page number: the family numbered 3 reads "3 / 5". The
    // total is fixed text and has to follow if the number of families changes.
    setText(paginationText, engine::formatString("{0} / 5", static_cast<int>(currentFamily)));
    const std::vector<Material> list = LaborResourceRegistry::GetResourcesByFamily(currentFamily);
    for (size_t i = 0; i < materialCards.size(); ++i) {
        // With 8 cards and 6 materials, indexes 0 to 5 are filled and 6 and 7 are hidden. With
        // more materials than cards, the list is cut at the last card.
        const bool shown = i < list.size();
        if (shown) {
            // Written for shown cards only: a hidden card keeps the type of an earlier page, so a
            // reader of Cards() cannot take resourceType alone as proof that the card is in use.
            materialCards[i].resourceType = list[i];
            setText(_cardNames[i], LaborResourceRegistry::GetDisplayName(list[i]));
            setText(_cardAmounts[i], amountOf(list[i]));
        }
        if (auto* object = _cardRoots[i].lock()) object->setActive(shown);
    }
    // The six counters do not depend on the family, yet are redrawn on this same path so that an
    // inventory change reaches them on whichever page is open.
    setText(woodCountText, amountOf(Material::WoodPine));
    setText(stoneCountText, amountOf(Material::StoneGranite));
    setText(ironCountText, amountOf(Material::OreIron));
    setText(clayCountText, amountOf(Material::ArcaneSpiritClay));
    setText(herbsCountText, amountOf(Material::HerbMedicinal));
    setText(spicesCountText, amountOf(Material::HerbCulinarySpices));
}

}  // namespace Drevikon::UI
