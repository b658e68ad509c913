#pragma once
// Makes the view and presenter of a live element: the element type's view template (from
// the configuration) with the kind's icon inside, and a presenter that drives it. The pools
// are kept per element kind, but nothing gives a view back, so each request makes a new one.
//
// The views are the headless ones until the board screen registers its own templates under
// the same paths.
#include <map>
#include <memory>

#include "board/factories/ElementPool.h"
#include "board/factories/IIconFactory.h"
#include "board/view/IFieldElementVisualFactory.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Factories::FieldElement {

class FieldElementVisualFactory final : public IFieldElementVisualFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IFieldElementVisualFactory>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&FieldElementVisualFactory::_configsService, &FieldElementVisualFactory::_iconFactory);
    }

    static constexpr std::size_t PoolInitialCapacity = 2;
    static constexpr std::size_t PoolMaxSize = 20;

    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> CreateFieldElement(
        const Core::FieldElements::FieldElementPtr& element) override;

private:
    using PresenterPool = ElementPool<std::shared_ptr<Core::FieldElements::IFieldElementPresenter>>;
    PresenterPool& PoolOf(const Core::Configs::Elements::ElementConfigPtr& config);
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> CreatePresenter();

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Icons::IIconFactory* _iconFactory = nullptr;
    // Own state (not saved): one pool per kind, and the element of the request being served.
    std::map<Core::Configs::Elements::ElementConfigPtr, std::unique_ptr<PresenterPool>> _pools;
    Core::FieldElements::FieldElementPtr _actualElement;
};

}  // namespace Blendora::Game::Factories::FieldElement
