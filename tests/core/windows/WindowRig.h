#pragma once
// A headless window system on a stepped frame loop: the container with the bus, the window
// factory and the window system; the shipped layers config; test windows on "Main", "Popup"
// and "Modal", instant ones and one driven by an animator.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/windows/WindowsStorage.h"
#include "core/windows/WindowsSystem.h"
#include "core/windows/windows/WindowBase.h"
#include "core/windows/windows/WindowModel.h"
#include "core/windows/windows/WindowPresenter.h"
#include "core/windows/data/WindowArgs.h"
#include "engine/scene/Handle.h"
#include "tests/support/EngineFixture.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

namespace window_tests {

using namespace Blendora::Core::WindowSystem;
using namespace Blendora::Core::WindowSystem::Windows;

class TestWindow : public WindowBase {};
class TestModel : public WindowModel {};
struct TestArgs : Data::WindowArgs {
    int value = 0;
};

// What a test presenter went through.
struct Trace {
    std::shared_ptr<Data::IWindowArgs> args;
    int initialized = 0;
    int destroyedWindow = 0;
    int disposed = 0;
};

template <int N>
class TestPresenter : public WindowPresenter<TestWindow, TestModel> {
public:
    static inline TestPresenter* lastInitialized = nullptr;
    std::shared_ptr<Trace> trace = std::make_shared<Trace>();

protected:
    void OnInitialize(std::shared_ptr<Data::IWindowArgs> args) override {
        trace->args = std::move(args);
        ++trace->initialized;
        lastInitialized = this;
    }
    void OnDestroyWindow() override { ++trace->destroyedWindow; }
    void OnDispose() override {
        WindowPresenter::OnDispose();
        ++trace->disposed;
    }
};

using APresenter = TestPresenter<1>;      // "Main"
using BPresenter = TestPresenter<2>;      // "Main"
using PopupPresenter = TestPresenter<3>;  // "Popup"
using Popup2Presenter = TestPresenter<4>;  // "Popup"
using SlowPresenter = TestPresenter<5>;   // "Main", animated: open and close take 0.25 s
using NowherePresenter = TestPresenter<6>;  // layer "Nowhere"
using BarePresenter = TestPresenter<7>;   // its template has no window view
using UnregisteredPresenter = TestPresenter<8>;

class WindowRig : public testing_support::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The layer's newest window, as its presenter type.
    template <class P>
    std::shared_ptr<P> newest(const std::string& layer) {
        auto list = system->LayerWindows(layer);
        return list.empty() ? nullptr : std::dynamic_pointer_cast<P>(list.back());
    }
    template <class P>
    std::shared_ptr<P> open(bool closePrevious = false, bool blackout = false,
                            std::shared_ptr<Data::IWindowArgs> args = nullptr) {
        system->OpenWindow<P>(closePrevious, blackout, std::move(args));
        auto layer = WindowsStorage::GetWindowInfo<P>().LayerName;
        return newest<P>(layer);
    }
    static engine::ui::Button* closeButton(IWindowPresenter& presenter);
    static engine::Handle<engine::GameObject> objectOf(IWindowPresenter& presenter);
    std::vector<IWindowPresenter*> layer(const std::string& name) const;
    int closeMessages() const { return *_closeMessages; }
    engine::ui::RectTransform* root() const;

    WindowsSystem* system = nullptr;

private:
    std::shared_ptr<int> _closeMessages = std::make_shared<int>(0);
    std::filesystem::path _previousResourcesRoot;
};

}  // namespace window_tests
