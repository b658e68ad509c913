/*
 * Builds the world the window tests run in. SetUp points resources at the test folder, registers
 * window templates and the presenters that use them, then fills the container and takes the window
 * system from it. The helpers lead from a presenter to its view, object and close button, and
 * answer with null or an empty handle once the window is gone. TearDown undoes the base fixture
 * first and then the resources root.
 */
#include "tests/core/windows/WindowRig.h"

#include "core/animations/AnimatorStateMachineBehaviour.h"
#include "core/animations/WindowAnimatorAnimationController.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/messages/MessageTypes.h"
#include "core/windows/SortingLayers.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/factory/WindowFactory.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "engine/anim/Animator.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "tests/support/TempDir.h"

namespace window_tests {

using Blendora::SimpleDI::DiContainer;
namespace WindowSystem = Blendora::Core::WindowSystem;
using namespace engine;
using namespace engine::ui;

namespace {

// Open and close scale the window and fade it, a quarter second each.
std::shared_ptr<AnimatorGraph> windowGraph() {
    auto ends = std::make_shared<Blendora::Core::Animations::AnimatorStateMachineBehaviour>();
    // Does nothing to an object without a canvas group, so the curve can run on any object.
    auto fade = [](GameObject& o, float alpha) {
        if (auto* group = o.get<CanvasGroup>()) group->setAlpha(alpha);
    };
    auto graph = std::make_shared<AnimatorGraph>();
    graph->addState("Closed", 0.f);
    // The curves run from 0 to 1 over the state's length: halfway, after 0.125 s, the linear fade
    // has reached alpha 0.5.
    graph->addState("Open", 0.25f)
        .setClip(AnimatorClip()
                     .addScaleCurve(AnimationCurve::easeInOut(0, 0.8f, 1, 1))
                     .addCurve(AnimationCurve::linear(0, 0, 1, 1), fade))
        .addBehaviour(ends);
    // Ends at the values Open starts from, scale 0.8 and alpha 0, so opening again begins without
    // a jump.
    graph->addState("Close", 0.25f)
        .setClip(AnimatorClip()
                     .addScaleCurve(AnimationCurve::easeInOut(0, 1, 1, 0.8f))
                     .addCurve(AnimationCurve::linear(0, 1, 1, 0), fade))
        .addBehaviour(ends);
    // Starting from any state lets a close cut into an opening that is still playing, and the
    // other way round.
    graph->addAnyStateTransition("Open", "Open");
    graph->addAnyStateTransition("Close", "Close");
    return graph;
}

void buildWindow(GameObject& root, bool animated) {
    root.add<RectTransform>().center(300, 400);
    root.add<Canvas>();
    root.add<engine::ui::Image>(Color::white());
    auto& view = root.add<TestWindow>();
    GameObject& close = GameObject::create("CloseButton", &root);
    close.add<RectTransform>().anchor({1, 1}).size(60, 60).position(-40, -40);
    close.add<engine::ui::Image>(Color::rgba8(200, 40, 40));
    view.SetCloseButton(&close.add<Button>());
    // Without these parts a window opens and closes at once, within the call that asks for it.
    if (animated) {
        root.add<CanvasGroup>();
        root.add<Animator>(windowGraph());
        root.add<Blendora::Core::Animations::WindowAnimatorAnimationController>();
    }
}

}  // namespace

void WindowRig::SetUp() {
    EngineFixture::SetUp();
    _previousResourcesRoot = Resources::root();
    Resources::setRoot(testing_support::resourcesDir());

    Templates::registerTemplate("Prefabs/Windows/Test/Window", [](GameObject& r) { buildWindow(r, false); });
    Templates::registerTemplate("Prefabs/Windows/Test/SlowWindow", [](GameObject& r) { buildWindow(r, true); });
    Templates::registerTemplate("Prefabs/Windows/Test/Bare", [](GameObject& r) { r.add<RectTransform>(); });
    // Paths here leave out "Prefabs/Windows/", which the registry puts in front; the result must
    // match a template name above.
    WindowsStorage::Register<APresenter, TestWindow>("Test/Window", WindowSystem::SortingLayers::Main);
    WindowsStorage::Register<BPresenter, TestWindow>("Test/Window", WindowSystem::SortingLayers::Main);
    WindowsStorage::Register<PopupPresenter, TestWindow>("Test/Window", WindowSystem::SortingLayers::Popup);
    WindowsStorage::Register<Popup2Presenter, TestWindow>("Test/Window", WindowSystem::SortingLayers::Popup);
    WindowsStorage::Register<SlowPresenter, TestWindow>("Test/SlowWindow", WindowSystem::SortingLayers::Main);
    // No configured layer has this name, so opening this one fails at the layer lookup.
    WindowsStorage::Register<NowherePresenter, TestWindow>("Test/Window", "Nowhere");
    WindowsStorage::Register<BarePresenter, TestWindow>("Test/Bare", WindowSystem::SortingLayers::Main);

    Blendora::Core::Messages::registerMessageTypes<Messages::CloseWindowMessage>();
    DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
    DiContainer::Register<Factory::IWindowFactory, Factory::WindowFactory>().AsSingleton();
    DiContainer::RegisterInterfacesFor<WindowsSystem>().AsSingleton();
    DiContainer::PostProcess();
    // The cast rests on the registration above, which puts a WindowsSystem behind the interface.
    // The container owns it and the rig borrows the pointer.
    system = static_cast<WindowsSystem*>(DiContainer::Get<IWindowSystem>());
    // The listener shares the counter instead of holding the fixture, so a message that comes late
    // still has a live count to add to.
    auto counter = _closeMessages;
    DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->AddListener<Messages::CloseWindowMessage>(
        [counter](const Messages::CloseWindowMessage&) { ++*counter; });
}

void WindowRig::TearDown() {
    // The base goes first, so whatever it takes down still sees the test's resources root.
    EngineFixture::TearDown();
    Resources::setRoot(_previousResourcesRoot);
}

Button* WindowRig::closeButton(IWindowPresenter& presenter) {
    GameObject* object = objectOf(presenter).lock();
    return object ? object->get<TestWindow>()->CloseButton() : nullptr;
}

// Every test presenter drives a TestWindow.
Handle<GameObject> WindowRig::objectOf(IWindowPresenter& presenter) {
    // The reference cast throws std::bad_cast for a presenter of another kind. A handle is
    // returned because tests keep it past the object's end and ask whether it is alive.
    if (auto* view = dynamic_cast<WindowPresenter<TestWindow, TestModel>&>(presenter).View())
        return view->gameObject().handle();
    return {};
}

// Plain pointers add no owner, so a list kept by a test can't hold a closed window alive. The
// newest window is last.
std::vector<IWindowPresenter*> WindowRig::layer(const std::string& name) const {
    std::vector<IWindowPresenter*> out;
    for (auto& p : system->LayerWindows(name)) out.push_back(p.get());
    return out;
}

RectTransform* WindowRig::root() const {
    GameObject* object = SceneManager::findObject("WindowsRoot");
    return object ? object->get<RectTransform>() : nullptr;
}

}  // namespace window_tests
