/*
 * Checks the tie between a presenter and its view, from Initialize until either of them ends. The
 * presenter listens to the view's destroy event, so the end of the view disposes the presenter,
 * while disposing or freeing the presenter takes its handler off the view. Calling destroy only
 * marks the view; the tests run SceneManager::flushDestroyed to carry it out before they check the
 * result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/mvp/Model.h"
#include "core/mvp/Presenter.h"
#include "core/mvp/View.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Globals.h"

using namespace Blendora::Core::MVP;

namespace {

// Virtual inheritance lets a view class share a single IView with its other bases that also
// inherit it virtually.
class ICounterView : public virtual IView {};

class CounterView : public View, public ICounterView {
public:
    int shown = 0;
};

class OtherView : public View {};

class CounterModel : public Model {
public:
    int count = 3;
};

class CounterPresenter : public Presenter<CounterView, CounterModel> {
public:
    int initialised = 0;
    int disposed = 0;

protected:
    void OnInitialize(CounterView* view) override {
        ++initialised;
        // The tests set no model, so this reads a CounterModel with its initial count, and 3 is
        // what the view must show.
        view->shown = Model().count;
    }
    void OnDispose() override { ++disposed; }
};

class PresenterTest : public testing_support::FreshGlobals {
protected:

    CounterView& makeView() { return engine::GameObject::create("Counter").add<CounterView>(); }
};

}  // namespace

TEST_F(PresenterTest, InitializeShowsModelAndViewRaisesInitializeEvent) {
    CounterView& view = makeView();
    int raised = 0;
    // The handler is added before view.Initialize, since that call raises the event and a later
    // handler would miss it.
    view.InitializeEvent().add([&] { ++raised; });
    view.Initialize();
    CounterPresenter presenter;
    presenter.Initialize(&view);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(presenter.initialised, 1);
    EXPECT_EQ(view.shown, 3);
    EXPECT_EQ(presenter.View(), &view);
    EXPECT_EQ(&view.gameObject(), engine::SceneManager::findObject("Counter"));
}

TEST_F(PresenterTest, DestroyedViewDisposesPresenterExactlyOnce) {
    CounterView& view = makeView();
    CounterPresenter presenter;
    presenter.Initialize(&view);
    view.gameObject().destroy();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(presenter.disposed, 1);
    EXPECT_EQ(presenter.View(), nullptr);
    presenter.Dispose();  // the view is gone; nothing touches it, nothing runs twice
    EXPECT_EQ(presenter.disposed, 1);
}

TEST_F(PresenterTest, ManualDisposeUnsubscribesSoDestructionDoesNotDisposeAgain) {
    CounterView& view = makeView();
    CounterPresenter presenter;
    presenter.Initialize(&view);
    // The view is still alive here, so Dispose must take the handler off its destroy event. The
    // flush below then has nothing to call, and disposed stays at 1.
    presenter.Dispose();
    EXPECT_EQ(view.DestroyEvent().size(), 0u);
    view.destroy();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(presenter.disposed, 1);
}

TEST_F(PresenterTest, PresenterDestroyedBeforeItsViewLeavesNoHandlerBehind) {
    CounterView& view = makeView();
    {
        CounterPresenter presenter;
        presenter.Initialize(&view);
    }
    EXPECT_EQ(view.DestroyEvent().size(), 0u);
    view.destroy();
    engine::SceneManager::flushDestroyed();  // would call into the freed presenter otherwise
}

TEST_F(PresenterTest, OwnerMayFreeThePresenterFromItsDispose) {
    CounterView& view = makeView();
    struct Owned : CounterPresenter {
        std::unique_ptr<Owned>* owner = nullptr;
        // Frees the presenter from inside its own dispose. Code that runs after this hook returns
        // must not touch the presenter's members any more.
        void OnDispose() override { owner->reset(); }
    };
    auto owned = std::make_unique<Owned>();
    owned->owner = &owned;
    owned->Initialize(&view);
    view.destroy();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(owned, nullptr);
}

TEST_F(PresenterTest, ViewOfAnotherTypeIsAProgrammingFault) {
    OtherView& other = engine::GameObject::create("Other").add<OtherView>();
    CounterPresenter presenter;
    // The wrong view type compiles and is found only at run time. The throw comes before
    // OnInitialize, so the counter stays at 0.
    EXPECT_THROW(presenter.Initialize(&other), std::invalid_argument);
    EXPECT_EQ(presenter.initialised, 0);
}

TEST_F(PresenterTest, PresenterOfAViewContract) {
    CounterView& view = makeView();
    // Neither hook is overridden, which also shows that a presenter may leave both out.
    struct ContractPresenter : Presenter<ICounterView, CounterModel> {};
    ContractPresenter presenter;
    presenter.Initialize(static_cast<ICounterView*>(&view));
    EXPECT_EQ(presenter.View(), static_cast<ICounterView*>(&view));
}

TEST_F(PresenterTest, ReinitialisedPresenterFollowsOnlyItsNewView) {
    CounterView& first = makeView();
    CounterView& second = engine::GameObject::create("Second").add<CounterView>();
    CounterPresenter presenter;
    presenter.Initialize(&first);
    // Binding again without Dispose must first take the handler off the old view, or the end of
    // first would dispose a presenter that now serves second. Changing views does not run
    // OnDispose either.
    presenter.Initialize(&second);
    EXPECT_EQ(first.DestroyEvent().size(), 0u);
    first.destroy();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(presenter.disposed, 0);
    EXPECT_EQ(presenter.View(), &second);
}
