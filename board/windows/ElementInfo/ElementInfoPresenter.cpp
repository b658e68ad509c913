/*
 * Fills the element info view when the window opens. OnInitialize finds the chain holding the
 * chosen kind, asks the evolutions service for three lists and passes each to SetupPanel, which
 * sizes the panel, stacks it under the last one set up and creates its items. _prevSetUpPanel
 * carries the stacking from call to call, so the panels must be set up from top to bottom, and
 * CalculateScrollSize must follow them. Taps on created items return through OnClickElement, which
 * looks the kind up in _elementConfigs; OnDestroyWindow removes those listeners.
 */
#include "board/windows/ElementInfo/ElementInfoPresenter.h"

#include <algorithm>

#include "board/windows/ElementInfo/ElementInfoFactory.h"
#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "core/services/IEvolutionsService.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::ElementInfo {

using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Types::ElementType;
using SimpleDI::DiContainer;

void ElementInfoPresenter::OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs> args) {
    _elementInfoFactory = DiContainer::TryGet<Factories::ElementInfo::IElementInfoFactory>();
    _configsService = DiContainer::TryGet<Core::Services::IConfigsService>();
    _evolutionsService = DiContainer::TryGet<Core::Services::IEvolutionsService>();

    // Null both for missing arguments and for arguments of another type; either way the panels are
    // left untouched.
    _elementInfoArgs = std::dynamic_pointer_cast<ElementInfoArgs>(args);
    ElementInfoWindow* view = View();
    if (!_elementInfoArgs || !view) return;
    _selectedConfig = _elementInfoArgs->ElementConfig;
    if (!_selectedConfig) return;

    Core::Configs::Data::EvolutionDataPtr evolution;
    if (_configsService)
        if (auto level = _configsService->LevelConfig(); level && level->EvolutionsScheme)
            if (const auto* chains = level->EvolutionsScheme->Evolution())
                for (const auto& chain : *chains)
                    if (chain && chain->Contains(_selectedConfig.get())) {
                        // The first chain that contains the kind wins. With no match, evolution
                        // stays null, the title is cleared and the chain list stays empty.
                        evolution = chain;
                        break;
                    }

    if (auto* title = view->WindowTitleText()) title->setText(evolution ? evolution->Name : "");

    std::vector<ElementConfigPtr> chainItems, produces, createdFrom;
    if (_evolutionsService) {
        if (evolution) chainItems = _evolutionsService->GetEvolutionChain(evolution);
        produces = _evolutionsService->GetGenerates(_selectedConfig);
        createdFrom = _evolutionsService->GetGeneratedBy(_selectedConfig);
    }
    // Applies to the "Produce:" panel only: a generator whose generating is blocked shows its
    // products with the lock marker.
    const bool lockedItems =
        _selectedConfig->Type == ElementType::Generator && _selectedConfig->GeneratorSettings.GenerateBlocked;

    // Each call reads _prevSetUpPanel as the call before left it, so the order of these three
    // calls is the order on screen.
    SetupPanel(view->EvolutionPanel(), chainItems, _prevSetUpPanel.lock(), evolution ? evolution->Description : "",
               evolution, true, false);
    // A null evolution means no item in this panel is treated as undiscovered.
    SetupPanel(view->GeneratesPanel(), produces, _prevSetUpPanel.lock(), ProduceTitle, nullptr, false, lockedItems);
    SetupPanel(view->CreatedFromPanel(), createdFrom, _prevSetUpPanel.lock(), CreatedFromTitle, nullptr, false, false);
    CalculateScrollSize({view->EvolutionPanel(), view->GeneratesPanel(), view->CreatedFromPanel()});
}

void ElementInfoPresenter::SetupPanel(ElementInfoItemsPanelComponent* panel, const std::vector<ElementConfigPtr>& configs,
                                      engine::ui::RectTransform* prevPanel, const std::string& panelTitle,
                                      const Core::Configs::Data::EvolutionDataPtr& evolution, bool showNumbers,
                                      bool lockedItems) {
    if (!panel) return;
    // Returns before _prevSetUpPanel is changed, so the next panel is placed against the last
    // visible one.
    if (configs.empty()) {
        panel->gameObject().setActive(false);
        return;
    }
    panel->gameObject().setActive(true);
    if (ElementInfoWindow* view = View()) panel->SetSpacing(view->SpacingInsidePanels());
    // The title comes before SetupPanelSize, which reads the title height that SetTitle may have
    // enlarged.
    panel->SetTitle(panelTitle);
    SetupPanelSize(*panel, configs.size(), prevPanel);

    const std::int32_t progress = evolution && _evolutionsService ? _evolutionsService->GetEvolutionProgress(evolution->Id) : 0;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const ElementConfigPtr& config = configs[i];
        bool undiscovered = false;
        if (evolution) {
            auto at = std::find(evolution->Chain.begin(), evolution->Chain.end(), config);
            const auto index = static_cast<std::int64_t>(at - evolution->Chain.begin());
            // Progress counts tiers from 1 and index from 0. With progress 3, index 2 is
            // discovered (3 < 3 is false) and index 3 is covered (3 < 4).
            undiscovered = progress < index + 1;
        }
        ElementInfoItemComponent* item = nullptr;
        if (undiscovered)
            item = _elementInfoFactory ? _elementInfoFactory->CreateUnknownElementWindowItem(
                                             Factories::ElementInfo::ElementInfoType::InfoWindow)
                                       : nullptr;
        else
            item = CreateComponent(config, lockedItems);
        if (!item) continue;
        panel->SetItem(*item);
        // A covered item never gets the generator marker, which would give away what the tier is.
        const bool isGenerator = !undiscovered && config && config->Type == ElementType::Generator;
        // Numbers follow the place in the list, starting at 1; -1 makes Setup hide the number. The
        // selected kind is matched by pointer.
        item->Setup(isGenerator, config == _selectedConfig, showNumbers ? static_cast<int>(i + 1) : -1);
    }
    if (auto* rect = panel->RectTransform()) _prevSetUpPanel = rect->handleAs<engine::ui::RectTransform>();
}

void ElementInfoPresenter::SetupPanelSize(ElementInfoItemsPanelComponent& panel, std::size_t itemCount,
                                          engine::ui::RectTransform* prevPanel) {
    engine::ui::GridLayoutGroup* grid = panel.ItemsGrid();
    engine::ui::RectTransform* panelRect = panel.RectTransform();
    if (!grid || !panelRect) return;
    const int columns = std::max(1, grid->constraintCount());
    // Division rounded up: 7 items in 4 columns give (7 + 4 - 1) / 4 = 2 rows.
    const auto rows = static_cast<int>((itemCount + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    // Gaps lie only between rows. Two rows of 100 with spacing 10 and padding 5 at top and bottom
    // give 200 + 10 + 10 = 220.
    const float gridHeight = grid->cellSize().y * static_cast<float>(rows) +
                             grid->spacing().y * static_cast<float>(std::max(0, rows - 1)) + grid->padding().top +
                             grid->padding().bottom;
    grid->rect().setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, gridHeight);

    float titleHeight = 0.0f;
    if (auto* title = panel.PanelTitle()) titleHeight = title->rect().height();
    const float spacing = View() ? View()->SpacingInsidePanels() : 0.0f;
    panelRect->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, titleHeight + spacing + gridHeight);

    if (prevPanel) {
        const float between = View() ? View()->SpacingBetweenPanels() : 0.0f;
        glm::vec2 position = panelRect->anchoredPosition();
        // Y falls going down the stack: a previous panel at -50 with height 300 and a gap of 20
        // puts this one at -50 - 20 - 300 = -370. The previous panel must already have its final
        // size and position.
        position.y = prevPanel->anchoredPosition().y - between - prevPanel->height();
        panelRect->setAnchoredPosition(position);
    }
}

void ElementInfoPresenter::CalculateScrollSize(const std::vector<ElementInfoItemsPanelComponent*>& panels) {
    ElementInfoWindow* view = View();
    engine::ui::RectTransform* content = view ? view->ScrollContent() : nullptr;
    if (!content) return;
    float height = 0.0f;
    // Hidden panels keep an old height, so only active ones add theirs.
    for (auto* panel : panels)
        if (panel && panel->gameObject().activeSelf())
            if (auto* rect = panel->RectTransform()) height += rect->height();
    height += view->SpacingBetweenPanels() * static_cast<float>(panels.size());
    content->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
}

ElementInfoItemComponent* ElementInfoPresenter::CreateComponent(const ElementConfigPtr& config, bool isLocked) {
    if (!_elementInfoFactory) return nullptr;
    ElementInfoItemComponent* item = _elementInfoFactory->CreateElementWindowItem(
        config, Factories::ElementInfo::ElementInfoType::InfoWindow, isLocked);
    if (!item) return nullptr;
    // Only items made here get a listener; covered items bypass this method, which is why tapping
    // them opens nothing.
    if (auto* event = item->ClickEvent()) {
        auto token = event->add([this](ElementInfoItemComponent* clicked) { OnClickElement(clicked); });
        // The handle is kept beside the raw pointer key so that OnDestroyWindow can tell whether
        // the item still exists.
        _clickTokens[item] = {item->handle(), token};
    }
    _elementConfigs[item] = config;
    return item;
}

void ElementInfoPresenter::OnClickElement(ElementInfoItemComponent* item) {
    auto it = _elementConfigs.find(item);
    // Unknown items and the kind already explained are ignored, so a window never reopens itself
    // for the same kind.
    if (it == _elementConfigs.end() || it->second == _selectedConfig) return;
    if (WindowSystem) WindowSystem->OpenWindow<ElementInfoPresenter>(true, true, std::make_shared<ElementInfoArgs>(it->second));
}

void ElementInfoPresenter::OnDestroyWindow() {
    WindowPresenter::OnDestroyWindow();
    // The listeners capture this presenter, so they must go before it does. The alive check comes
    // before the key is dereferenced, since an item may have been destroyed earlier.
    for (auto& [item, entry] : _clickTokens)
        if (entry.first.alive())
            if (auto* event = item->ClickEvent()) event->remove(entry.second);
    _clickTokens.clear();
    _elementConfigs.clear();
}

}  // namespace Blendora::Game::Windows::ElementInfo
