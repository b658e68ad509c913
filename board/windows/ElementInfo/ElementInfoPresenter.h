#pragma once
// The element info window: explains one element kind with three panels stacked in a scroll
// view: its chain (tiers the player has not reached yet are covered and cannot be tapped),
// "Produce:" (what a generator kind drops) and "Created from:" (the generators that drop
// it). A panel with nothing to list is hidden and the next one moves up. Tapping a
// discovered item of another kind replaces this window by the same window for that kind.
#include <map>
#include <string>
#include <vector>

#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoModel.h"
#include "board/windows/ElementInfo/ElementInfoWindow.h"
#include "core/config/data/EvolutionData.h"
#include "core/utils/Event.h"
#include "core/windows/windows/WindowPresenter.h"

namespace Blendora::Core::Services {
class IConfigsService;
class IEvolutionsService;
}  // namespace Blendora::Core::Services
namespace Blendora::Game::Factories::ElementInfo {
class IElementInfoFactory;
}

namespace Blendora::Game::Windows::ElementInfo {

class ElementInfoItemComponent;
class ElementInfoItemsPanelComponent;

class ElementInfoPresenter final
    : public Core::WindowSystem::Windows::WindowPresenter<ElementInfoWindow, ElementInfoModel> {
public:
    static constexpr const char* ProduceTitle = "Produce:";
    static constexpr const char* CreatedFromTitle = "Created from:";

    ElementInfoPresenter() = default;

    const Core::Configs::Elements::ElementConfigPtr& SelectedConfig() const { return _selectedConfig; }
    // The items that can be tapped, with the kind each shows.
    const std::map<ElementInfoItemComponent*, Core::Configs::Elements::ElementConfigPtr>& ElementConfigs() const {
        return _elementConfigs;
    }

protected:
    void OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs> args) override;
    void OnDestroyWindow() override;

private:
    void SetupPanel(ElementInfoItemsPanelComponent* panel,
                    const std::vector<Core::Configs::Elements::ElementConfigPtr>& configs,
                    engine::ui::RectTransform* prevPanel, const std::string& panelTitle,
                    const Core::Configs::Data::EvolutionDataPtr& evolution, bool showNumbers, bool lockedItems);
    void SetupPanelSize(ElementInfoItemsPanelComponent& panel, std::size_t itemCount,
                        engine::ui::RectTransform* prevPanel);
    void CalculateScrollSize(const std::vector<ElementInfoItemsPanelComponent*>& panels);
    ElementInfoItemComponent* CreateComponent(const Core::Configs::Elements::ElementConfigPtr& config, bool isLocked);
    void OnClickElement(ElementInfoItemComponent* item);

    // From the container at OnInitialize:
    Core::Services::IConfigsService* _configsService = nullptr;
    Factories::ElementInfo::IElementInfoFactory* _elementInfoFactory = nullptr;
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
    // Not saved: made afresh with every window.
    std::shared_ptr<ElementInfoArgs> _elementInfoArgs;
    Core::Configs::Elements::ElementConfigPtr _selectedConfig;
    std::map<ElementInfoItemComponent*, Core::Configs::Elements::ElementConfigPtr> _elementConfigs;
    std::map<ElementInfoItemComponent*, std::pair<engine::Handle<engine::Component>, Core::Utils::EventToken>>
        _clickTokens;
    engine::Handle<engine::ui::RectTransform> _prevSetUpPanel;
};

}  // namespace Blendora::Game::Windows::ElementInfo
