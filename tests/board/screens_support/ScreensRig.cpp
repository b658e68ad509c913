/*
 * Sets up the surroundings in which single screens are tested: the real message bus, window
 * system, window templates and item factories, joined in the DI container with the rig's own
 * service objects and models. SetUp registers everything, runs the container's post-processing and
 * only then fetches the bus and the window system. After that a test adds chains to the configs,
 * makes elements from their kinds and clicks on what the screens show.
 */
#include "tests/board/screens_support/ScreensRig.h"

#include "board/messages/BoardMessages.h"
#include "board/panels/BoardInterface.h"
#include "board/panels/InventoryPanel/InventoryFactory.h"
#include "board/windows/ElementInfo/ElementInfoFactory.h"
#include "board/windows/WindowTemplates.h"
#include "core/di/DiContainer.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "core/field/ConfigParameters.h"
#include "core/messages/MessageBus.h"
#include "core/messages/MessageTypes.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/factory/WindowFactory.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "engine/platform/InputEvents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "tests/support/TempDir.h"

namespace screens_tests {

using Blendora::SimpleDI::DiContainer;
using namespace engine::ui;

Blendora::Core::Configs::Data::EvolutionDataPtr ScreenConfigs::addChain(const std::string& name, int tiers,
                                                                        Blendora::Core::Configs::Types::ElementType type) {
    // The base configs build the chain; the rest makes it usable by screens, with a description,
    // an icon for each kind and a place in the level's evolutions scheme.
    auto chain = base.addChain(name, tiers, type);
    chain->Description = name + " chain";
    for (auto& kind : chain->Chain) {
        // The icon path comes from the kind's id, so a kind with id "a1" gets
        // "Prefabs/Icons/Test/a1". Registering a template under that path means no icon file has
        // to exist.
        kind->CommonSettings.Icon = "Prefabs/Icons/Test/" + kind->Id();
        engine::Templates::registerTemplate(kind->CommonSettings.Icon, [](engine::GameObject& root) {
            root.add<RectTransform>().size(120, 120);
            // The icon takes no pointer hits, so a click at its centre reaches the control it lies
            // on.
            root.add<Image>(Color::hex("#44AA88")).setRaycastTarget(false);
        });
    }
    // Built on the first call only; later chains reuse the same scheme object. A test that sets
    // its own scheme must give it SchemeData, because the line after this block dereferences it.
    if (!level->EvolutionsScheme) {
        level->EvolutionsScheme = std::make_shared<Blendora::Core::Schemes::SchemeObject>();
        level->EvolutionsScheme->SchemeData = std::make_shared<Blendora::Core::Schemes::Data::SchemeData>();
    }
    // Assigns the complete list instead of appending one chain, so repeated calls cannot add an
    // earlier chain twice.
    level->EvolutionsScheme->SchemeData->EvolutionsData = base.chains;
    return chain;
}

// Fills an element from its config, which must not be null. It neither places the element on the
// board nor sets its evolution data; ScreensRig::makeElement does both.
FieldElementPtr FakeFieldService::CreateNewElement(const ElementConfigPtr& config, GridPoint point, bool blocked) {
    auto element = std::make_shared<Blendora::Core::FieldElements::FieldElement>();
    auto info = std::make_shared<Blendora::Core::FieldElements::InfoParameters>();
    info->SetLogicPosition(point);
    info->SetIsBlocked(blocked);
    info->SetType(config->Type);
    info->SetName(config->CommonSettings.Name);
    info->SetDescription(config->CommonSettings.Description);
    element->SetInfoParameters(info);
    auto parameters = std::make_shared<Blendora::Core::FieldElements::ConfigParameters>();
    parameters->SetElementConfig(config);
    element->SetConfigParameters(parameters);
    return element;
}

void ScreensRig::SetUp() {
    EngineFixture::SetUp();
    engine::Resources::setRoot(testing_support::resourcesDir());

    // Plain icons: a coloured square per kind, and the currency sprites.
    for (int i = 0; i < 4; ++i)
        engine::Templates::registerTemplate("Sprites/Test/Currency" + std::to_string(i), [](engine::GameObject& root) {
            // The loop registers "Sprites/Test/Currency0" to "Sprites/Test/Currency3".
            root.add<RectTransform>();
            root.add<Image>(Color::hex("#FFD700"));
        });

    Blendora::Game::Messages::RegisterBoardMessages();
    Blendora::Core::Messages::registerMessageTypes<Blendora::Core::WindowSystem::Messages::CloseWindowMessage>();
    DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
    DiContainer::Register<Blendora::Core::WindowSystem::Factory::IWindowFactory,
                          Blendora::Core::WindowSystem::Factory::WindowFactory>()
        .AsSingleton();
    DiContainer::RegisterInterfacesFor<Blendora::Core::WindowSystem::WindowsSystem>().AsSingleton();
    // The interface is named explicitly so that code asking for it gets the rig's object. The
    // models further down are registered without one and are found by their own type.
    DiContainer::RegisterInstance<Blendora::Core::Services::IConfigsService>(configs);
    DiContainer::RegisterInstance<Blendora::Core::Services::IGameSaveService>(saves);
    DiContainer::RegisterInstance<Blendora::Core::Services::IEvolutionsService>(evolutions);
    DiContainer::RegisterInstance<Blendora::Core::Services::IGameFieldService>(field);
    DiContainer::RegisterInstance<Blendora::Core::Services::ICurrencyService>(currency);
    DiContainer::RegisterInstance<Blendora::Core::Services::IUserProgressService>(progress);
    DiContainer::RegisterInstance<Blendora::Core::Services::IInventoryService>(inventory);
    DiContainer::RegisterInstance(fieldModel);
    DiContainer::RegisterInstance(user);
    DiContainer::RegisterInstance(inventoryModel);
    // The game's screens and the factories of their items.
    Blendora::Game::UI::BoardInterface::RegisterTemplates();
    Blendora::Game::Windows::WindowTemplates::RegisterWindows();
    DiContainer::RegisterInterfacesFor<Blendora::Game::Factories::ElementInfo::ElementInfoFactory>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Blendora::Game::Factories::Inventory::InventoryFactory>().AsSingleton();
    // Comes after the last registration and before the first Get in this method; add new
    // registrations above it.
    DiContainer::PostProcess();
    bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    // Gives tests the concrete class behind the interface. The unchecked cast holds because
    // WindowsSystem is registered for its interfaces above.
    windows = static_cast<Blendora::Core::WindowSystem::WindowsSystem*>(
        DiContainer::Get<Blendora::Core::WindowSystem::IWindowSystem>());
}

void ScreensRig::TearDown() { EngineFixture::TearDown(); }

FieldElementPtr ScreensRig::makeElement(const ElementConfigPtr& kind, GridPoint point, bool onBoard) {
    FieldElementPtr element = field.CreateNewElement(kind, point, false);
    // The evolution data is looked up in the configs by the kind's address, so add the chain to
    // the configs before making elements of it.
    element->ConfigParameters()->SetEvolutionData(configs.GetEvolutionByElement(kind.get()));
    // Replaces whatever the model held at that point. Pass false for elements that live elsewhere,
    // such as in the inventory.
    if (onBoard) fieldModel.FieldElements[point] = element;
    return element;
}

engine::GameObject& ScreensRig::canvas() {
    // Created on first use and then kept, so everything a test puts on the canvas shares one
    // parent.
    if (!_canvas) _canvas = &createCanvas("MainCanvas");
    return *_canvas;
}

void ScreensRig::click(RectTransform* rect) {
    // A failed ASSERT leaves only this function; the test that called click is marked as failed
    // but goes on running.
    ASSERT_NE(rect, nullptr);
    // The rectangle is read right after this, so pending layout changes must be applied first or
    // the click could land beside the control.
    UISystem::ensureLayout();
    const engine::RectF r = rect->screenRect();
    // The middle of the rectangle: with x 100 and width 40 the click goes to x 120.
    const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    engine::InputEvent down;
    down.type = engine::InputEventType::PointerDown;
    down.button = engine::PointerButton::Left;
    down.x = at.x;
    down.y = at.y;
    engine::InputEvent up = down;
    up.type = engine::InputEventType::PointerUp;
    EventSystem::current().handle(down);
    EventSystem::current().handle(up);
}

void ScreensRig::click(engine::GameObject* object) {
    // Needed before the dereference below. An object without a RectTransform is caught by the
    // other overload's own check.
    ASSERT_NE(object, nullptr);
    click(object->get<RectTransform>());
}

}  // namespace screens_tests
