#pragma once
// Sell, unlock and split of one board element, for the selected-element panel. Each action
// that pays or credits a balance saves the board and the profile in one request, so a saved
// profile never holds the gold of an element the saved board still holds.
// Generators are never sold (the player could lock themselves out of items).
#include <memory>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IElementService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Services {

class UserServiceModel;

class ElementService final : public Core::Services::IElementService,
                             public std::enable_shared_from_this<ElementService> {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IElementService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&ElementService::_currencyService, &ElementService::_fieldElementFactory,
                                    &ElementService::_fieldLogicModel, &ElementService::_gameFieldService,
                                    &ElementService::_messageBus, &ElementService::_saveService,
                                    &ElementService::_userServiceModel);
    }

    static constexpr std::int32_t SellConfirmationAmount = 30;

    // Asks first from 30 gold on when the shell offers confirmations.
    void TrySell(const Core::FieldElements::FieldElementPtr& fieldElement) override;
    // Pays the unlock price of a blocked element and unblocks it.
    void TryUnlock(const Core::FieldElements::FieldElementPtr& fieldElement) override;
    // Two of the previous tier: one on the element's cell, one on a free cell; pays the split
    // price only when both can be made.
    void TrySplit(const Core::FieldElements::FieldElementPtr& fieldElement) override;

private:
    void ExecuteSell(const Core::FieldElements::FieldElementPtr& fieldElement);
    bool OnBoard(const Core::FieldElements::FieldElementPtr& fieldElement) const;
    void RequestSave(Core::Saves::GameSaveType saveType) const;

    // From the container:
    Core::Services::ICurrencyService* _currencyService = nullptr;
    Factories::FieldElement::IFieldElementFactory* _fieldElementFactory = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Core::Services::IGameFieldService* _gameFieldService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    UserServiceModel* _userServiceModel = nullptr;
};

}  // namespace Blendora::Game::Services
