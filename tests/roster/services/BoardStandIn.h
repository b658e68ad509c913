/*
 * Sets up a board that roster code can resolve from the container while a test looks at the same
 * objects directly. Constructing BoardStandIn loads the shipped configs, creates one storage and
 * one field, and registers them with the services around them. The factory and the field service
 * both build elements through makeElement, and neither places them on the field: whoever asks for
 * an element has to put it there. Until a test fills the field service's list of open cells, no
 * free cell is found.
 */
#pragma once
// The board as the roster's equipment sees it through the container: the shipped element kinds
// and chains, the storage model, the board model with a free-cell search, an element factory,
// and a save service that records what was asked.
#include <memory>
#include <optional>
#include <vector>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "core/config/ConfigsLoader.h"
#include "core/di/DiContainer.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/resources/Resources.h"
#include "tests/board/support/ChainConfigs.h"
#include "tests/support/TempDir.h"

namespace roster_test {

namespace Core = Blendora::Core;
using Core::Configs::Elements::ElementConfigPtr;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;

// Serves the loaded level; the pointer is null until BoardStandIn fills it in.
class ShippedConfigs final : public board_test::ChainConfigs {
public:
    std::shared_ptr<const Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    // The type has to be written with its full namespace, because inside this class the bare name
    // LevelConfig means the method.
    std::shared_ptr<const Core::Configs::LevelConfig> level;
};

// Builds an element that knows its cell and blocked state but is not entered in any field or
// storage.
inline FieldElementPtr makeElement(const ElementConfigPtr& config, GridPoint cell, bool blocked = false) {
    auto element = std::make_shared<Core::FieldElements::FieldElement>();
    element->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(config, nullptr));
    auto info = std::make_shared<Core::FieldElements::InfoParameters>();
    info->SetLogicPosition(cell);
    info->SetIsBlocked(blocked);
    element->SetInfoParameters(info);
    return element;
}

class StandInFactory final : public Blendora::Game::Factories::FieldElement::IFieldElementFactory {
public:
    // Building from saved or level data is not supported here and gives null; only the overload
    // that takes a config returns an element.
    FieldElementPtr CreateFieldElement(const Core::FieldElements::FieldElementData&) override { return nullptr; }
    FieldElementPtr CreateFieldElement(const Core::Configs::Data::LevelElementData&) override { return nullptr; }
    FieldElementPtr CreateFieldElement(const ElementConfigPtr& config, GridPoint point, bool blocked) override {
        return makeElement(config, point, blocked);
    }
};

class StandInField final : public Core::Services::IGameFieldService {
public:
    // Keeps a reference to the model, which therefore has to outlive this service.
    explicit StandInField(Blendora::Game::Field::FieldLogicModel& model) : _model(model) {}
    // Walks the open cells in their listed order and returns the first without an element; the
    // position asked for is ignored. With two open cells and the first taken, the second is
    // returned. The cell is not reserved, so a second call before something is placed there gives
    // the same one.
    std::optional<GridPoint> GetFreeCell(std::optional<GridPoint>) override {
        for (const auto& cell : open)
            if (!_model.FieldElements.contains(cell)) return cell;
        return std::nullopt;
    }
    FieldElementPtr CreateNewElement(const ElementConfigPtr& config, GridPoint point, bool blocked) override {
        return makeElement(config, point, blocked);
    }
    // Filled by the test; the order decides which free cell is handed out first.
    std::vector<GridPoint> open;

private:
    Blendora::Game::Field::FieldLogicModel& _model;
};

class RecordingSaves final : public Core::Services::IGameSaveService {
public:
    // Records the kind of save and finishes without writing anything. As this is a coroutine, the
    // entry appears when its body runs.
    engine::Task<> Save(Core::Saves::GameSaveType type) override {
        requests.push_back(type);
        co_return;
    }
    std::vector<Core::Saves::GameSaveType> requests;
};

// Binds everything in the container (which the caller clears).
struct BoardStandIn {
    BoardStandIn() {
        // The resource root is shared by the whole process, so it is pointed at the shipped
        // resources just for the load and put back afterwards.
        const auto previous = engine::Resources::root();
        engine::Resources::setRoot(testing_support::resourcesDir());
        container = Core::Configs::ConfigsLoader::LoadContainer();
        engine::Resources::setRoot(previous);
        configs = std::make_shared<ShippedConfigs>();
        configs->level = container->LevelConfig;
        // A copy of the level's chains, so a test can change them without touching the loaded
        // config.
        configs->chains = *container->LevelConfig->EvolutionsScheme->Evolution();
        storage = std::make_shared<Blendora::Game::Services::InventoryServiceModel>();
        // Starts at size 2; a test that needs more room has to set it.
        storage->SetInventorySize(2);
        field = std::make_shared<Blendora::Game::Field::FieldLogicModel>();
        fieldService = std::make_shared<StandInField>(*field);
        saves = std::make_shared<RecordingSaves>();
        using Blendora::SimpleDI::DiContainer;
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance(storage);
        DiContainer::RegisterInstance(field);
        DiContainer::RegisterInstance<Core::Services::IGameFieldService>(fieldService);
        DiContainer::RegisterInstance<Blendora::Game::Factories::FieldElement::IFieldElementFactory>(
            std::make_shared<StandInFactory>());
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
    }
    // The shipped kind with this display name.
    ElementConfigPtr kind(const std::string& name) const {
        for (const auto& k : container->Elements)
            if (k->CommonSettings.Name == name) return k;
        return nullptr;
    }
    // Counts over storage and field together, so moving an element between them leaves the number
    // unchanged. Configs are compared by pointer, so pass one obtained from kind or the container,
    // not an equal copy.
    int countOf(const ElementConfigPtr& config) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : storage->InventoryElements()) n += e->ConfigParameters()->ElementConfig() == config;
        for (const auto& [cell, e] : field->FieldElements) n += e->ConfigParameters()->ElementConfig() == config;
        return n;
    }

    std::shared_ptr<Blendora::Game::Configs::ConfigsContainer> container;
    std::shared_ptr<ShippedConfigs> configs;
    std::shared_ptr<Blendora::Game::Services::InventoryServiceModel> storage;
    std::shared_ptr<Blendora::Game::Field::FieldLogicModel> field;
    std::shared_ptr<StandInField> fieldService;
    std::shared_ptr<RecordingSaves> saves;
};

}  // namespace roster_test
