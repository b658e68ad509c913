#pragma once
// The window manager: windows open on a stack of layers (the layers config, bottom to top),
// with a shared dimmer behind the top window that asked for one.
//
// Opening a window on layer L hides (or, with closePrevious, closes) the open windows on L
// and on every layer above it, and opens the new one as L's newest. Closing L's newest
// window re-opens the one before it on L and closes every open window above L. Every step
// is a window command that starts its transition at once; the commands of one request form a
// batch, and batches wait in a queue only for their first command's end. When the queue
// drains the dimmer is recomputed: shown when an open request still recorded wants it, on the
// layer of the latest such request, else hidden on "Default".
//
// Ownership: the layer lists and the table of open requests hold the presenters they name
// (shared); the batches hold their commands, and each command its presenter until it
// finishes. A window dropped from the lists lives on as long as its view does.
//
// Bound in the container under IWindowSystem; the container fills the factory and the bus
// and calls Initialize. Dispose (or destruction) stops listening to CloseWindowMessage.
// Main loop only.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/commands/ICommandManager.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/IDisposable.h"
#include "core/windows/IWindowSystem.h"
#include "core/windows/configs/LayersConfig.h"
#include "core/windows/data/IWindowOpenParameters.h"
#include "core/windows/factory/IWindowFactory.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Core::WindowSystem {

class BlackoutComponent;

class WindowsSystem final : public IWindowSystem,
                            public SimpleDI::ReservedInterfaces::IInitializable,
                            public Utils::IDisposable {
public:
    static constexpr const char* WindowsLayersConfigPath = "Configs/Windows/LayersConfig";

    using Interfaces = SimpleDI::InterfaceList<IWindowSystem>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&WindowsSystem::_windowFactory, &WindowsSystem::_messageBus);
    }

    WindowsSystem() = default;
    ~WindowsSystem() override;
    WindowsSystem(const WindowsSystem&) = delete;
    WindowsSystem& operator=(const WindowsSystem&) = delete;

    void Initialize() override;
    void Dispose() override;

    using IWindowSystem::OpenWindow;
    void OpenWindow(std::type_index presenterType, bool closePrevious, bool enableBlackout,
                    std::shared_ptr<Data::IWindowArgs> args) override;
    void CloseWindow(Windows::IWindowPresenter* presenter) override;

    // What it holds now (diagnostics and tests).
    const std::vector<std::string>& Layers() const { return _layers; }
    // The layer's presenters, oldest first; empty for an unknown layer.
    std::vector<std::shared_ptr<Windows::IWindowPresenter>> LayerWindows(const std::string& layer) const;
    // The open request recorded for the presenter, or null.
    std::shared_ptr<Data::IWindowOpenParameters> OpenParameters(const Windows::IWindowPresenter* presenter) const;
    // Whether a batch has started and its first command has not finished yet.
    bool HasRunningBatch() const;
    size_t QueuedBatchCount() const { return _commandsQueue.size(); }
    // The dimmer, when one has been made and still exists.
    BlackoutComponent* Blackout() const { return _blackout.lock(); }

private:
    using Presenters = std::vector<std::shared_ptr<Windows::IWindowPresenter>>;
    using Batch = std::shared_ptr<Core::Commands::ICommandManager>;

    void OnCloseWindowMessage(const Messages::CloseWindowMessage& message);
    // The layer's index in _layers; -1 (logged) when it is not there.
    int layerIndex(const std::string& layer) const;
    Batch openingBatch(const std::shared_ptr<Data::IWindowOpenParameters>& options);
    Batch closingBatch(Windows::IWindowPresenter* presenter);
    // Removes the presenter from the layer's list and its open request from the table.
    void drop(const std::string& layer, const Windows::IWindowPresenter* presenter);
    void queueBatch(Batch batch);
    void updateQueue();
    void onBatchFinished(Core::Commands::ICommandManager& batch);
    void updateBlackout();
    engine::ui::RectTransform* root();
    BlackoutComponent* blackout();

    // From the container:
    Factory::IWindowFactory* _windowFactory = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;

    // Not saved: windows are made afresh each session.
    std::map<std::string, Presenters> _layersWindows;
    std::vector<std::pair<Windows::IWindowPresenter*, std::shared_ptr<Data::IWindowOpenParameters>>> _openedWindows;
    std::deque<Batch> _commandsQueue;
    Batch _currentCommands;
    std::vector<std::pair<Core::Commands::ICommandManager*, Utils::EventToken>> _batchSubscriptions;
    Configs::Windows::LayersConfig _layersConfig;
    std::vector<std::string> _layers;
    engine::Handle<engine::ui::RectTransform> _root;
    engine::Handle<BlackoutComponent> _blackout;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Core::WindowSystem
