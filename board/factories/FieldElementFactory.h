#pragma once
// The one maker of live board elements. A saved form is converted by the config processor;
// a level entry and a fresh kind-and-cell first become a saved form, so every element goes
// through the same conversion (chains looked up, generators brought up to the clock).
#include "board/factories/IFieldElementFactory.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Converters {
class IConfigProcessor;
}

namespace Blendora::Game::Factories::FieldElement {

class FieldElementFactory final : public IFieldElementFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IFieldElementFactory>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&FieldElementFactory::_configsService, &FieldElementFactory::_configProcessor);
    }

    Core::FieldElements::FieldElementPtr CreateFieldElement(const Core::FieldElements::FieldElementData& data) override;
    Core::FieldElements::FieldElementPtr CreateFieldElement(const Core::Configs::Data::LevelElementData& data) override;
    Core::FieldElements::FieldElementPtr CreateFieldElement(const Core::Configs::Elements::ElementConfigPtr& elementConfig,
                                                            Core::FieldElements::GridPoint point, bool isBlocked) override;

    // The saved form of a new element of that kind on that cell: its chain looked up by kind;
    // a generator full (a kind that starts charged) or charging from now, and closed when it
    // must be opened first.
    Core::FieldElements::FieldElementData CreateFieldElementData(
        const Core::Configs::Elements::ElementConfigPtr& elementConfig, Core::FieldElements::GridPoint point,
        bool isBlocked) const;

private:
    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Converters::IConfigProcessor* _configProcessor = nullptr;
};

}  // namespace Blendora::Game::Factories::FieldElement
