/*
 * Turns open and close requests into batches of window commands and runs them through a queue.
 * OpenWindow has the factory make a presenter, records the request and queues a batch; CloseWindow
 * and the close message go to closingBatch. The layer lists change while a batch is built, not
 * when it runs, so a later request already sees the outcome of earlier ones still waiting.
 * updateQueue starts the next batch, onBatchFinished calls it again, and an empty queue leads to
 * updateBlackout. Initialize must come first, since without layers no batch can be built.
 */
#include "core/windows/WindowsSystem.h"

#include <algorithm>

#include "core/commands/CommandManager.h"
#include "core/windows/BlackoutComponent.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/commands/WindowCloseCommand.h"
#include "core/windows/commands/WindowHideCommand.h"
#include "core/windows/commands/WindowOpenCommand.h"
#include "core/windows/configs/SortingLayers.h"
#include "core/windows/data/WindowOpenParameters.h"
#include "core/windows/windows/IWindowPresenter.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayers.h"

namespace Blendora::Core::WindowSystem {

using Windows::IWindowPresenter;
using Windows::WindowState;

namespace {

// A finished batch may still be raising its Finished when the next one replaces it.
void releaseLater(std::shared_ptr<Core::Commands::ICommandManager> batch) {
    if (!batch) return;
    engine::MainThreadDispatcher::enqueue([batch = std::move(batch)]() mutable { batch.reset(); });
}

// The interface draws window layers above the ones it knows already, in config order.
void defineSortingLayers(const std::vector<std::string>& layers) {
    // Known names keep their places and new ones go on top: Default, Main plus the config's Main,
    // Popup gives Default, Main, Popup.
    std::vector<std::string> names = engine::ui::SortingLayers::names();
    bool changed = false;
    for (const auto& layer : layers) {
        if (layer.empty() || std::find(names.begin(), names.end(), layer) != names.end()) continue;
        names.push_back(layer);
        changed = true;
    }
    if (changed) engine::ui::SortingLayers::define(std::move(names));
}

}  // namespace

WindowsSystem::~WindowsSystem() {
    // The handlers are bound to this, so one left on a batch that outlives the system would call a
    // dead object.
    for (auto& [batch, token] : _batchSubscriptions) batch->Finished().remove(token);
}

void WindowsSystem::Initialize() {
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::CloseWindowMessage>(this,
                                                                                &WindowsSystem::OnCloseWindowMessage);
    else
        engine::Log::error("[WindowsSystem] No message bus; windows cannot ask to be closed.");

    if (auto config = Configs::Windows::LayersConfig::Load(WindowsLayersConfigPath))
        _layersConfig = std::move(*config);
    else
        engine::Log::error(std::string("[WindowsSystem] No layers config at ") + WindowsLayersConfigPath +
                           "; no window can open.");
    // A layer's position after this sort is its height, which both batch builders rely on when
    // they walk upwards by index. Layers that compare equal keep their config order.
    std::stable_sort(_layersConfig.Layers.begin(), _layersConfig.Layers.end());
    _layers.clear();
    for (const auto& layer : _layersConfig.Layers) {
        _layers.push_back(layer.Name);
        _layersWindows[layer.Name] = {};
    }
    defineSortingLayers(_layers);
}

// Ends only the message subscription; queued batches and their Finished handlers stay until the
// destructor.
void WindowsSystem::Dispose() { _subscriptions.Clear(); }

void WindowsSystem::OpenWindow(std::type_index presenterType, bool closePrevious, bool enableBlackout,
                               std::shared_ptr<Data::IWindowArgs> args) {
    const Windows::WindowCreateInfo info = WindowsStorage::GetWindowInfo(presenterType);
    if (!_windowFactory) {
        engine::Log::error("[WindowsSystem] No window factory; cannot open " + info.PrefabPath + ".");
        return;
    }
    std::shared_ptr<IWindowPresenter> presenter =
        _windowFactory->CreateWindow(presenterType, info, root(), std::move(args));
    // Stops before anything is recorded, so a failed creation leaves the lists and the queue
    // untouched.
    if (!presenter) return;
    auto options = std::make_shared<Data::WindowOpenParameters>(closePrevious, enableBlackout, presenter);
    // The raw pointer is only a lookup key; the options beside it share ownership, so the key
    // stays valid as long as the entry.
    _openedWindows.emplace_back(presenter.get(), options);
    queueBatch(openingBatch(options));
}

// The presenter must still be alive here, because closingBatch asks it for its layer.
void WindowsSystem::CloseWindow(IWindowPresenter* presenter) {
    if (!presenter) return;
    queueBatch(closingBatch(presenter));
}

void WindowsSystem::OnCloseWindowMessage(const Messages::CloseWindowMessage& message) { CloseWindow(message.Presenter); }

int WindowsSystem::layerIndex(const std::string& layer) const {
    auto it = std::find(_layers.begin(), _layers.end(), layer);
    if (it == _layers.end()) {
        engine::Log::error("[WindowsSystem] Couldn't find layer with name (" + layer + ")");
        return -1;
    }
    return static_cast<int>(it - _layers.begin());
}

// Commands start their transitions as they are made, and a transition may call back into
// the window system; so the walks go over copies and drop entries by identity.
WindowsSystem::Batch WindowsSystem::openingBatch(const std::shared_ptr<Data::IWindowOpenParameters>& options) {
    std::shared_ptr<IWindowPresenter> presenter = options->Presenter();
    const std::string layer = presenter->Layer();
    const int index = layerIndex(layer);
    if (index < 0) return nullptr;

    auto batch = std::make_shared<Core::Commands::CommandManager>();
    const bool closePrevious = options->ClosePrevious();
    // With layers Main, Popup, Modal, opening on Popup starts at index 1 and walks Popup and
    // Modal, leaving Main as it is.
    for (size_t i = static_cast<size_t>(index); i < _layers.size(); ++i) {
        const Presenters snapshot = _layersWindows[_layers[i]];
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            const std::shared_ptr<IWindowPresenter>& entry = *it;
            switch (entry->State()) {
                case WindowState::Opened:
                    if (closePrevious) {
                        batch->Add(std::make_shared<Commands::WindowCloseCommand>(entry));
                        drop(_layers[i], entry.get());
                    } else {
                        batch->Add(std::make_shared<Commands::WindowHideCommand>(entry));
                    }
                    break;
                // These have nothing on screen to close, so closePrevious just forgets them
                // without a command. Otherwise they stay in the list, where closingBatch can
                // re-open them.
                case WindowState::None:
                case WindowState::Hidden:
                case WindowState::Closed:
                    if (closePrevious) drop(_layers[i], entry.get());
                    break;
                // Windows in mid-transition get no command and keep their entries, even with
                // closePrevious.
                case WindowState::Opening:
                case WindowState::Hiding:
                case WindowState::Closing:
                    break;
            }
        }
    }

    // Shows the dimmer at once instead of waiting for the queue to drain. A request without
    // blackout leaves it alone until updateBlackout runs.
    if (options->NeedBlackout()) {
        if (BlackoutComponent* dimmer = blackout()) {
            dimmer->SetActive(true);
            dimmer->SetLayer(layer);
        }
    }
    batch->Add(std::make_shared<Commands::WindowOpenCommand>(presenter));
    // Added only after the walk, which would otherwise meet the new window too and, with
    // closePrevious, could close or drop it.
    _layersWindows[layer].push_back(presenter);
    return batch;
}

WindowsSystem::Batch WindowsSystem::closingBatch(IWindowPresenter* presenter) {
    const std::string layer = presenter->Layer();
    const int index = layerIndex(layer);
    // Must come before the cast below: -1 as size_t plus 1 wraps to 0, and the walk would then
    // close windows on every layer.
    if (index < 0) return nullptr;

    auto batch = std::make_shared<Core::Commands::CommandManager>();
    const Presenters own = _layersWindows[layer];
    // With A, B on the layer, closing B adds a close for B and an open for A, and leaves A alone
    // in the list. A presenter that isn't the newest is not closed itself, though the layers above
    // still are.
    if (!own.empty() && own.back().get() == presenter) {
        std::shared_ptr<IWindowPresenter> closing = own.back();
        std::shared_ptr<IWindowPresenter> older = own.size() >= 2 ? own[own.size() - 2] : nullptr;
        batch->Add(std::make_shared<Commands::WindowCloseCommand>(closing));
        if (older) batch->Add(std::make_shared<Commands::WindowOpenCommand>(older));
        drop(layer, closing.get());
    }
    for (size_t i = static_cast<size_t>(index) + 1; i < _layers.size(); ++i) {
        const Presenters snapshot = _layersWindows[_layers[i]];
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            // Unlike the walk in openingBatch, this drops entries in every state; only an Opened
            // one gets a close command.
            if ((*it)->State() == WindowState::Opened)
                batch->Add(std::make_shared<Commands::WindowCloseCommand>(*it));
            drop(_layers[i], it->get());
        }
    }
    return batch;
}

// Erasing may release the last reference, so the pointer is only compared here, never
// dereferenced. A presenter missing from either place is skipped there.
void WindowsSystem::drop(const std::string& layer, const IWindowPresenter* presenter) {
    Presenters& list = _layersWindows[layer];
    auto inList = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == presenter; });
    if (inList != list.end()) list.erase(inList);
    auto opened = std::find_if(_openedWindows.begin(), _openedWindows.end(),
                               [&](const auto& entry) { return entry.first == presenter; });
    if (opened != _openedWindows.end()) _openedWindows.erase(opened);
}

void WindowsSystem::queueBatch(Batch batch) {
    if (!batch) return;
    // Subscribed and recorded before updateQueue, because a batch can finish inside that call and
    // onBatchFinished must find its token.
    Utils::EventToken token = batch->Finished().add(this, &WindowsSystem::onBatchFinished);
    _batchSubscriptions.emplace_back(batch.get(), token);
    _commandsQueue.push_back(std::move(batch));
    updateQueue();
}

void WindowsSystem::updateQueue() {
    if ((!_currentCommands || !_currentCommands->Executing()) && !_commandsQueue.empty()) {
        Batch next = std::move(_commandsQueue.front());
        // The batch leaves the queue and becomes current before it runs, so a nested updateQueue
        // sees consistent state and can't start it twice. The local next keeps it alive meanwhile.
        _commandsQueue.pop_front();
        releaseLater(std::exchange(_currentCommands, next));
        // An empty batch finishes inside this call and updates the queue again.
        next->RunSimultaneously();
        return;
    }
    // Batches still waiting here mean the current one is executing; its Finished brings control
    // back.
    if (!_commandsQueue.empty()) return;
    updateBlackout();
}

void WindowsSystem::onBatchFinished(Core::Commands::ICommandManager& batch) {
    auto it = std::find_if(_batchSubscriptions.begin(), _batchSubscriptions.end(),
                           [&](const auto& entry) { return entry.first == &batch; });
    // A batch already handled has no entry, so a repeated Finished does not advance the queue
    // again.
    if (it == _batchSubscriptions.end()) return;
    batch.Finished().remove(it->second);
    _batchSubscriptions.erase(it);
    updateQueue();
}

void WindowsSystem::updateBlackout() {
    std::shared_ptr<IWindowPresenter> latest;
    // Entries are in request order, so the last match wins. If A and C want the dimmer and B
    // doesn't, C's layer is used; once C is dropped, A's is. Hidden windows still recorded count
    // too.
    for (const auto& [presenter, options] : _openedWindows)
        if (options->NeedBlackout()) latest = options->Presenter();
    BlackoutComponent* dimmer = blackout();
    if (!dimmer) return;
    dimmer->SetActive(latest != nullptr);
    dimmer->SetLayer(latest ? latest->Layer() : std::string(Configs::Windows::SortingLayers::Default));
}

engine::ui::RectTransform* WindowsSystem::root() {
    // The cached handle is used only while its object is not destroyed; otherwise the factory is
    // asked again and the handle replaced. Without a factory the result is null.
    if (engine::ui::RectTransform* live = _root.lock(); live && !live->gameObject().destroyed()) return live;
    engine::ui::RectTransform* made = _windowFactory ? _windowFactory->GetRoot() : nullptr;
    _root = made ? made->handleAs<engine::ui::RectTransform>() : engine::Handle<engine::ui::RectTransform>();
    return made;
}

BlackoutComponent* WindowsSystem::blackout() {
    if (BlackoutComponent* live = _blackout.lock(); live && !live->gameObject().destroyed()) return live;
    // Resolves the root first, so a lost root is replaced before the dimmer is requested under it.
    BlackoutComponent* made = _windowFactory ? _windowFactory->GetBlackout(root()) : nullptr;
    _blackout = made ? made->handleAs<BlackoutComponent>() : engine::Handle<BlackoutComponent>();
    return made;
}

std::vector<std::shared_ptr<IWindowPresenter>> WindowsSystem::LayerWindows(const std::string& layer) const {
    // Uses find so that asking about an unknown layer doesn't add a list for it.
    auto it = _layersWindows.find(layer);
    return it == _layersWindows.end() ? Presenters{} : it->second;
}

std::shared_ptr<Data::IWindowOpenParameters> WindowsSystem::OpenParameters(const IWindowPresenter* presenter) const {
    for (const auto& [p, options] : _openedWindows)
        if (p == presenter) return options;
    return nullptr;
}

bool WindowsSystem::HasRunningBatch() const { return _currentCommands && _currentCommands->Executing(); }

}  // namespace Blendora::Core::WindowSystem
