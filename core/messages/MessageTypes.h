#pragma once
// The message types the program knows: the bus's Initialize gives each of them a fresh empty
// listener list. The board's root names its messages once, before the bus is set up:
//
//   registerMessageTypes<StartGameMessage, LoadedGameMessage, ClickElementMessage>();
//
// Registering a type again is harmless. Subscribing to a type that is not known still works,
// after a warning.
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/messages/IMessage.h"

namespace Blendora::Core::Messages {

class MessageTypes {
public:
    template <class T>
    static void Register() {
        static_assert(std::is_base_of_v<IMessage, T> && !std::is_same_v<IMessage, T>,
                      "bus messages derive from IMessage");
        add(typeid(T));
    }
    // In registration order.
    static std::vector<std::type_index> All();
    static bool IsKnown(std::type_index type);

private:
    static void add(std::type_index type);
};

template <class... Ts>
void registerMessageTypes() {
    (MessageTypes::Register<Ts>(), ...);
}

}  // namespace Blendora::Core::Messages
