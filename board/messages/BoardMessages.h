/*
 * Gathers the board's message types into one tuple and passes them to the bus's type registry. The
 * tuple is the single source: both the count and the registration are derived from it, so a type
 * left out of it gets no listener list from here. Adding a message takes an include, an entry in
 * the tuple and a new number in the static_assert.
 */
#pragma once
// The board's 33 message types, for the bus's type registry.
#include <cstddef>
#include <tuple>

#include "core/messages/MessageTypes.h"

#include "board/messages/ActivateHintsMessage.h"
#include "board/messages/CellUnlockedMessage.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/ClickElementMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/ElementActionMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/FieldFullMessage.h"
#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/GeneratorOpenStartMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "board/messages/LanguageChangedMessage.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/MoveElementMessage.h"
#include "board/messages/PrepareGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/messages/SkipTimeMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/StartChargingMessage.h"
#include "board/messages/StartGameMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/messages/UpdateStockMessage.h"

namespace Blendora::Game::Messages {

// Every board message type, in vocabulary order.
using BoardMessageTypes = std::tuple<
    StartGameMessage,
    PrepareGameMessage,
    LoadedGameMessage,
    CreateElementMessage,
    RemoveElementMessage,
    MergeElementsMessage,
    SwapElementsMessage,
    SplitElementMessage,
    MoveElementMessage,
    UnlockElementMessage,
    FieldFullMessage,
    ClickElementMessage,
    EndDragElementMessage,
    SelectedElementMessage,
    ResetSelectionMessage,
    ResetPositionMessage,
    ElementActionMessage,
    CheckGeneratorMessage,
    GeneratorBusyMessage,
    GeneratorOpenStartMessage,
    GeneratorOpenedMessage,
    GeneratorRestoredMessage,
    SkipTimeMessage,
    EnergyRestoredMessage,
    StartChargingMessage,
    LevelUpMessage,
    LevelUpdatedMessage,
    UpdateStockMessage,
    RemoveFromInventoryMessage,
    ActivateHintsMessage,
    ResetHintsMessage,
    LanguageChangedMessage,
    CellUnlockedMessage>;

// Counts entries, not distinct types, so a type entered twice counts twice.
inline constexpr std::size_t BoardMessageCount = std::tuple_size_v<BoardMessageTypes>;
// Stops the build when the tuple grows or shrinks and the number does not follow, such as 34
// entries against 33.
static_assert(BoardMessageCount == 33);

// Gives each board message type a listener list on the next bus Initialize. Call once before
// the bus is set up (the board's root does); calling again is harmless.
inline void RegisterBoardMessages() {
    // The unnamed lambda exists to unpack the tuple: from the pointer's type the compiler deduces
    // Ts as StartGameMessage through CellUnlockedMessage, and one registerMessageTypes call
    // receives them all. The argument is a null pointer that is never read; passing a pointer
    // instead of a tuple means no message has to be constructed.
    []<class... Ts>(std::tuple<Ts...>*) { Core::Messages::registerMessageTypes<Ts...>(); }(
        static_cast<BoardMessageTypes*>(nullptr));
}

}  // namespace Blendora::Game::Messages
