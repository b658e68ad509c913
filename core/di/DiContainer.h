#pragma once
// The process-wide service container: a table from contract type and key text to one
// binding, kept in registration order, plus the per-frame set of set-up IUpdatable services.
// A scene root fills it (Register... then AsSingleton), sets every binding up (PostProcess),
// ticks it (Update) and clears it when the scene ends. Look-ups match the exact contract
// type, never a base or derived one. Every key in the game is the empty text.
//
// Ownership: the container owns what it made and what it was given as a shared_ptr; Clear
// releases it (newest binding first). RegisterInstance with a reference borrows: the owner
// Drops the binding before the object dies. Main thread only; no locks.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "core/di/DiHandler.h"
#include "core/di/IInitializable.h"
#include "core/di/IUpdatable.h"
#include "core/utils/IDisposable.h"

namespace Blendora::SimpleDI {

// A duplicate binding: a programming fault, never caught by the container.
class DiException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The interfaces a class is registered under by RegisterInterfacesFor, when the class
// lists them itself: `using Interfaces = InterfaceList<IFoo, IBar>;`.
template <class... Is>
struct InterfaceList {};

class DiContainer {
public:
    DiContainer() = delete;

    // A new binding made of TImpl, stored under TContract.
    template <class TContract, class TImpl = TContract>
    static DiHandler& Register(std::string_view key = "") {
        static_assert(!isReserved<TContract>(), "life-cycle contracts are never bound");
        auto handler = std::make_shared<DiHandler>();
        handler->AddDependency<TImpl>();
        handler->AddContract<TContract, TImpl>();
        return bind(typeid(TContract), Core::Utils::typeName<TImpl>(), std::move(handler), key);
    }

    // A binding under T that already holds the object: singleton, never injected,
    // initialised nor ticked. The shared_ptr form owns the object; the reference form
    // borrows it.
    template <class T>
    static DiHandler& RegisterInstance(std::shared_ptr<T> instance, std::string_view key = "") {
        static_assert(!isReserved<T>(), "life-cycle contracts are never bound");
        auto handler = std::make_shared<DiHandler>();
        handler->AddDependency<T>();
        handler->AddContract<T, T>();
        handler->AsSingleton(std::move(instance));
        return bind(typeid(T), Core::Utils::typeName<T>(), std::move(handler), key);
    }
    template <class T>
    static DiHandler& RegisterInstance(T& instance, std::string_view key = "") {
        static_assert(!isReserved<T>(), "life-cycle contracts are never bound");
        auto handler = std::make_shared<DiHandler>();
        handler->AddDependency<T>();
        handler->AddContract<T, T>();
        handler->SetBorrowedInstance(static_cast<void*>(&instance));
        return bind(typeid(T), Core::Utils::typeName<T>(), std::move(handler), key);
    }

    // One binding made of T, stored under each listed interface (in list order) and not
    // under T itself. With no interfaces given, T's own `Interfaces` list is used; a class
    // with none gets a binding stored nowhere. If one interface is already bound, the
    // exception leaves the ones bound before it in place.
    template <class T, class... Is>
    static DiHandler& RegisterInterfacesFor(std::string_view key = "") {
        if constexpr (sizeof...(Is) == 0 && requires { typename T::Interfaces; })
            return registerInterfaces<T>(key, typename T::Interfaces{});
        else
            return registerInterfaces<T>(key, InterfaceList<Is...>{});
    }

    // The object behind (T, key), set up first when it still needs it; null (logged
    // "Bindings for {0} were not found") when there is no such binding.
    template <class T>
    static T* Get(std::string_view key = "") {
        return static_cast<T*>(Get(typeid(T), key));
    }
    // The same for a contract given at run time; the result points at the contract type.
    static void* Get(std::type_index contract, std::string_view key = "");

    // The object behind (T, key) when such a binding exists, else null without a log: the
    // form for optional services and for code that may run before or after the scene.
    template <class T>
    static T* TryGet(std::string_view key = "") {
        return Has<T>(key) ? Get<T>(key) : nullptr;
    }

    // Whether a binding exists; never creates or sets up anything.
    template <class T>
    static bool Has(std::string_view key = "") {
        return Has(typeid(T), key);
    }
    static bool Has(std::type_index contract, std::string_view key = "");

    // Removes the binding under (T, key). A dropped per-frame service keeps being ticked
    // (and kept alive) until Clear.
    template <class T>
    static void Drop(std::string_view key = "") {
        Drop(typeid(T), key);
    }
    static void Drop(std::type_index contract, std::string_view key = "");

    // Forgets every binding and the per-frame set, releasing the objects. No Dispose is called.
    static void Clear();

    // Sets every binding up, contracts in registration order, keys in registration order.
    static void PostProcess();

    // Ticks every set-up IUpdatable service once, in the order they were set up.
    static void Update();

    // Number of services in the per-frame set (diagnostics and tests).
    static size_t UpdatableCount();

private:
    friend class DiHandler;

    template <class T>
    static constexpr bool isReserved() {
        using U = std::remove_cv_t<T>;
        return std::is_same_v<U, ReservedInterfaces::IInitializable> ||
               std::is_same_v<U, ReservedInterfaces::IUpdatable> || std::is_same_v<U, Core::Utils::IDisposable>;
    }

    template <class T, class... Is>
    static DiHandler& registerInterfaces(std::string_view key, InterfaceList<Is...>) {
        static_assert((std::is_base_of_v<Is, T> && ...), "T must implement every interface it is registered under");
        static_assert(((!isReserved<Is>()) && ...), "life-cycle contracts are never bound");
        static_assert(((!std::is_same_v<Is, T>) && ...), "T itself is not one of its interfaces");
        auto handler = std::make_shared<DiHandler>();
        handler->AddDependency<T>();
        (handler->AddContract<Is, T>(), ...);
        if constexpr (sizeof...(Is) == 0) {
            // Stored nowhere; kept aside until Clear so the returned reference stays valid.
            return keepAside(std::move(handler));
        } else {
            (bind(typeid(Is), Core::Utils::typeName<T>(), handler, key), ...);
            return *handler;
        }
    }

    static DiHandler& bind(std::type_index contract, const std::string& implementationName,
                           std::shared_ptr<DiHandler> handler, std::string_view key);
    static DiHandler& keepAside(std::shared_ptr<DiHandler> handler);
    static void AddUpdatable(ReservedInterfaces::IUpdatable* object, std::shared_ptr<void> owner);
};

}  // namespace Blendora::SimpleDI
