#pragma once
// The board's publish/subscribe channel, keyed by the exact message type. Delivery is
// synchronous, on the caller's thread, in subscription order:
// - a listener added during a Fire is called by that same Fire, after the others;
// - a listener removed during a Fire is not called by it if its turn has not come; one
//   that removes itself makes the listener right after it miss that message;
// - a listener subscribed twice is called twice; RemoveListener removes the earliest entry;
// - an exception from a listener leaves Fire at once and reaches the firer.
//
// Subscribe with a callback (keep the returned id, or put it in a Subscriptions holder) or
// with an object and a member function (removable by naming both again). An object that
// has lifeToken() (every engine Component) is also skipped and dropped once it is gone.
//
//   _subs += bus->AddListener<CreateElementMessage>(this, &FieldPresenter::OnCreate);
//   bus->Fire(CreateElementMessage{...});
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "core/messages/IMessage.h"
#include "core/messages/ListenerId.h"
#include "core/utils/Event.h"

namespace Blendora::Core::Messages {

class IMessageBus {
public:
    using Callback = std::function<void(const IMessage&)>;

    virtual ~IMessageBus() = default;

    // Makes sure T has a (possibly empty) listener list.
    template <class T>
    void DefineMessage() {
        checkType<T>();
        defineMessage(typeid(T));
    }

    template <class T>
    ListenerId AddListener(std::function<void(const T&)> callback) {
        checkType<T>();
        Callback erased;
        if (callback)
            erased = [callback = std::move(callback)](const IMessage& m) { callback(static_cast<const T&>(m)); };
        return addListener(typeid(T), std::move(erased), {}, {});
    }
    // The method may be declared on a base of the target's class.
    template <class T, class O, class B>
        requires std::is_base_of_v<B, O>
    ListenerId AddListener(O* target, void (B::*method)(const T&)) {
        checkType<T>();
        std::optional<std::weak_ptr<void>> life;
        if constexpr (requires { target->lifeToken(); }) life = target->lifeToken();
        B* self = target;
        return addListener(
            typeid(T), [self, method](const IMessage& m) { (self->*method)(static_cast<const T&>(m)); },
            Utils::detail::identityOf(self, method), std::move(life));
    }

    void RemoveListener(ListenerId listener) { removeListener(listener); }
    template <class T, class O, class B>
        requires std::is_base_of_v<B, O>
    void RemoveListener(O* target, void (B::*method)(const T&)) {
        checkType<T>();
        removeListener(typeid(T), Utils::detail::identityOf(static_cast<B*>(target), method));
    }

    // Delivers this message object to T's listeners.
    template <class T>
    void Fire(const T& message) {
        checkType<T>();
        fire(typeid(T), message);
    }
    // Delivers a fresh default T to each listener: every listener gets its own.
    template <class T>
    void Fire() {
        checkType<T>();
        fireDefault(typeid(T), [](const Callback& callback) {
            T message{};
            callback(message);
        });
    }

protected:
    virtual void defineMessage(std::type_index type) = 0;
    // An empty callback is stored as an empty entry, which the next Fire removes; so is an
    // entry whose life token (when given) has expired.
    virtual ListenerId addListener(std::type_index type, Callback callback, Utils::detail::HandlerIdentity identity,
                                   std::optional<std::weak_ptr<void>> life) = 0;
    virtual void removeListener(ListenerId listener) = 0;
    virtual void removeListener(std::type_index type, const Utils::detail::HandlerIdentity& identity) = 0;
    virtual void fire(std::type_index type, const IMessage& message) = 0;
    virtual void fireDefault(std::type_index type, void (*makeAndCall)(const Callback&)) = 0;

private:
    template <class T>
    static constexpr void checkType() {
        static_assert(std::is_base_of_v<IMessage, T> && !std::is_same_v<IMessage, T>,
                      "bus messages derive from IMessage");
    }
};

}  // namespace Blendora::Core::Messages
