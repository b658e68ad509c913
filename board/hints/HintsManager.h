#pragma once
// Shows the player a possible merge. While hints are active and none is showing, game time
// is counted; each time it reaches the hint interval the board is searched (rows and columns
// in a fresh random order) for two elements of the same kind that have a next tier, and
// both views play their hint until they are idle again. Taps do not restart the count; a
// drag pauses it, and a drag start, a split, a consumable use or a lit selector cancel the
// hint on show.
//
// A pair is two elements of one kind with at most one of them blocked. A generator pair
// counts only if the mall's merge validator, when one is plugged in, allows the next tier.
#include <map>
#include <memory>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/hints/IHintsManager.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/IUpdatable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IConfigsService.h"
#include "core/services/IFieldElementPresenter.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Messages {
struct LoadedGameMessage;
struct ActivateHintsMessage;
struct ResetHintsMessage;
}  // namespace Blendora::Game::Messages

namespace Blendora::Game::Managers {

class HintsManager final : public IHintsManager,
                           public SimpleDI::ReservedInterfaces::IInitializable,
                           public Core::Utils::IDisposable,
                           public SimpleDI::ReservedInterfaces::IUpdatable {
public:
    using Interfaces = SimpleDI::InterfaceList<IHintsManager>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&HintsManager::_messageBus, &HintsManager::_fieldLogicModel,
                                    &HintsManager::_configsService);
    }

    void Initialize() override;
    void Dispose() override;
    void Update() override;

    // Hints are active and none is showing.
    bool Available() const { return _active && !_animationInProcess; }

    // The two elements a search picks now (the first two added to the last group that
    // reached two), or nothing; the views are not touched.
    std::vector<Core::FieldElements::FieldElementPtr> FindCandidates();

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnActivateHints(const Messages::ActivateHintsMessage& message);
    void OnResetHints(const Messages::ResetHintsMessage& message);
    // Both views back to idle, counting resumes from where it was.
    void CancelHint();
    void ShowHint();
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> ViewOf(
        const Core::FieldElements::FieldElementPtr& element) const;
    // An expired view counts as idle: its element has left the board.
    static bool IsIdle(const std::weak_ptr<Core::FieldElements::IFieldElementPresenter>& view);
    float Interval() const;

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Core::Services::IConfigsService* _configsService = nullptr;
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
    float _time = 0.0f;
    bool _animationInProcess = false;
    bool _active = false;
    std::weak_ptr<Core::FieldElements::IFieldElementPresenter> _candidate1;
    std::weak_ptr<Core::FieldElements::IFieldElementPresenter> _candidate2;
    bool _hasCandidates = false;
    std::vector<int> _randomHeight;
    std::vector<int> _randomWidth;
    std::map<const Core::Configs::Elements::ElementConfig*, std::vector<Core::FieldElements::FieldElementPtr>>
        _sameElements;
};

}  // namespace Blendora::Game::Managers
