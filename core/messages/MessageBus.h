#pragma once
// The message bus. Every instance shares one process-wide table from message type to its
// ordered listener list. Initialize (run by the container when the bus is set up) gives
// every known message type a fresh empty list and empties every other list, so each board
// scene starts with no listeners; destroying a bus empties the lists too, so nothing from a
// finished scene is called into. Main thread only; no locks.
#include <cstddef>
#include <typeindex>

#include "core/di/IInitializable.h"
#include "core/messages/IMessageBus.h"

namespace Blendora::Core::Messages {

class MessageBus : public IMessageBus, public SimpleDI::ReservedInterfaces::IInitializable {
public:
    MessageBus() = default;
    ~MessageBus() override;

    void Initialize() override;

    // Removes a listener from whichever list holds it; what Subscriptions calls.
    static void Unsubscribe(ListenerId listener);
    // Entries in T's list now (empty entries included); 0 for a type with no list.
    static size_t ListenerCount(std::type_index type);
    static bool IsDefined(std::type_index type);

protected:
    void defineMessage(std::type_index type) override;
    ListenerId addListener(std::type_index type, Callback callback, Utils::detail::HandlerIdentity identity,
                           std::optional<std::weak_ptr<void>> life) override;
    void removeListener(ListenerId listener) override;
    void removeListener(std::type_index type, const Utils::detail::HandlerIdentity& identity) override;
    void fire(std::type_index type, const IMessage& message) override;
    void fireDefault(std::type_index type, void (*makeAndCall)(const Callback&)) override;
};

}  // namespace Blendora::Core::Messages
