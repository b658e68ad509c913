/*
 * Serves a request for an element's presenter from a pool chosen by the element's kind.
 * CreateFieldElement stores the element in _actualElement and then takes from the pool; the create
 * and take steps read it from there, since the pool hands them no element. A new presenter is
 * built around an instantiated view template, with the kind's icon inside.
 */
#include "board/factories/FieldElementVisualFactory.h"

#include <string>

#include "board/field/headless/HeadlessFieldElementPresenter.h"
#include "board/view/elements/FieldElementPresenters.h"
#include "core/services/IFieldElementView.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Factories::FieldElement {

using Core::Configs::Types::ElementType;
using Core::FieldElements::IFieldElementPresenter;

FieldElementVisualFactory::PresenterPool& FieldElementVisualFactory::PoolOf(
    const Core::Configs::Elements::ElementConfigPtr& config) {
    // Indexing adds an empty entry for a new kind, which is filled below on first use.
    auto& pool = _pools[config];
    if (!pool) {
        PresenterPool::Steps steps;
        steps.create = [this] { return CreatePresenter(); };
        // Runs for new and kept presenters alike. A kept one may last have shown another element,
        // so it is updated before it is activated.
        steps.take = [this](const std::shared_ptr<IFieldElementPresenter>& presenter) {
            presenter->Update(_actualElement);
            presenter->Activate(true);
        };
        steps.give = [](const std::shared_ptr<IFieldElementPresenter>& presenter) {
            presenter->Release();
            presenter->Activate(false);
        };
        // The pool runs the give step first, so a presenter is already released and inactive when
        // it is removed.
        steps.discard = [](const std::shared_ptr<IFieldElementPresenter>& presenter) { presenter->Remove(); };
        pool = std::make_unique<PresenterPool>(std::move(steps), PoolInitialCapacity, PoolMaxSize);
    }
    return *pool;
}

std::shared_ptr<IFieldElementPresenter> FieldElementVisualFactory::CreateFieldElement(
    const Core::FieldElements::FieldElementPtr& element) {
    if (!element || !element->InfoParameters() || !element->ConfigParameters()) return nullptr;
    // Must be set before Take, whose steps read it. It stays set until the next request replaces
    // it.
    _actualElement = element;
    return PoolOf(element->ConfigParameters()->ElementConfig()).Take();
}

std::shared_ptr<IFieldElementPresenter> FieldElementVisualFactory::CreatePresenter() {
    const ElementType type = _actualElement->InfoParameters()->Type();
    // Only these two types get a view; others are logged and give null, in which case the pool
    // skips its take step too.
    if (type != ElementType::Regular && type != ElementType::Generator) {
        engine::Log::error("[FieldElementVisualFactory] Unknown item type: " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    auto path = _configsService ? _configsService->GetElementPrefab(type) : std::nullopt;
    if (!path) {
        engine::Log::error("[FieldElementVisualFactory] No view template for " + std::string(ToString(type)) +
                           " elements.");
        return nullptr;
    }
    engine::GameObject* object = engine::Templates::instantiate(*path);
    if (!object) return nullptr;
    // The icon is optional: its result is not checked, and the view is made without one when there
    // is no icon factory.
    if (_iconFactory) _iconFactory->CreateIcon(_actualElement->ConfigParameters()->ElementConfig(), &object->transform());
    auto* view = object->get<Core::FieldElements::IFieldElementView>();

    // The board screen's views bring their own presenters (generator or element); a headless
    // board's views share one presenter, as a generator's timer is drawing only.
    std::shared_ptr<IFieldElementPresenter> presenter = Field::Elements::FieldElementPresenters::CreateFor(view, type);
    if (!presenter) presenter = std::make_shared<Field::Headless::HeadlessFieldElementPresenter>();
    // The presenter gets its view before its first update, and the view is initialized last, with
    // the element's data already passed on. The pool's take step then updates the presenter once
    // more.
    if (view) presenter->Initialize(view);
    presenter->Update(_actualElement);
    if (view) view->Initialize();
    return presenter;
}

}  // namespace Blendora::Game::Factories::FieldElement
