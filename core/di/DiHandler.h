#pragma once
// One container binding: the implementation type it makes, its object once there is one, and
// whether it still needs setup. One handler may be stored under several contracts; all of
// them then yield the same object. Setup runs at most once: it makes the object (unless a
// singleton already has it), fills its injected members, calls Initialize and adds it to the
// per-frame set when it is IUpdatable.
//
// The object is held as the implementation type; each contract keeps its own conversion, so
// a contract pointer is always a real base-class conversion (never a reinterpreted address).
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/di/IInitializable.h"
#include "core/di/IUpdatable.h"
#include "core/di/Inject.h"
#include "core/utils/TypeName.h"

namespace Blendora::SimpleDI {

class DiHandler {
public:
    DiHandler() = default;
    DiHandler(const DiHandler&) = delete;
    DiHandler& operator=(const DiHandler&) = delete;

    // Sets the implementation type (the registration forms call it).
    template <class T>
    void AddDependency() {
        static_assert(std::is_class_v<T>, "an implementation type is a class");
        _type = typeid(T);
        _create = nullptr;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            _create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        _inject = [](void* object) { detail::injectMembers(static_cast<T*>(object)); };
        _initialize = nullptr;
        if constexpr (std::is_base_of_v<ReservedInterfaces::IInitializable, T>)
            _initialize = [](void* object) {
                static_cast<ReservedInterfaces::IInitializable*>(static_cast<T*>(object))->Initialize();
            };
        _asUpdatable = nullptr;
        if constexpr (std::is_base_of_v<ReservedInterfaces::IUpdatable, T>)
            _asUpdatable = [](void* object) -> ReservedInterfaces::IUpdatable* { return static_cast<T*>(object); };
    }

    // Marks the binding singleton and makes its object now with T's parameterless
    // constructor (so constructors run in registration order).
    DiHandler& AsSingleton();

    // Marks the binding singleton with a ready object: it gets no injection, no Initialize
    // and no per-frame ticks. The object's type must be the implementation type exactly.
    template <class U>
    DiHandler& AsSingleton(std::shared_ptr<U> instance) {
        if (std::type_index(typeid(U)) != _type)
            throw std::logic_error("AsSingleton was given a " + Core::Utils::typeName<U>() + " for a binding of " +
                                   Core::Utils::typeName(_type));
        _isSingleton = true;
        _instance = std::shared_ptr<void>(std::move(instance));
        _needSetup = false;
        return *this;
    }

    // The singleton's object (made first if missing), or a fresh object for a non-singleton.
    std::shared_ptr<void> GetOrCreateInstance();

    // Sets the binding up once; returns its object as the implementation type (null when it
    // has none). Later calls return the same object at once.
    void* Setup();
    void TrySetup() { Setup(); }

    bool NeedSetup() const { return _needSetup; }
    void SetNeedSetup(bool needSetup) { _needSetup = needSetup; }
    bool IsSingleton() const { return _isSingleton; }
    std::type_index ImplementationType() const { return _type; }

    // The object converted to one of the contracts the handler is stored under; null when
    // there is no object or the handler is not stored under that contract.
    void* As(std::type_index contract) const;

    // Internal: binding under a contract records how to convert the object to it.
    template <class Contract, class Impl>
    void AddContract() {
        static_assert(std::is_base_of_v<Contract, Impl> || std::is_same_v<Contract, Impl>,
                      "the implementation must derive from the contract");
        _casts.emplace_back(std::type_index(typeid(Contract)), [](void* object) -> void* {
            return static_cast<Contract*>(static_cast<Impl*>(object));
        });
    }
    // Internal: a borrowed object, owned elsewhere (RegisterInstance with a reference).
    void SetBorrowedInstance(void* object) {
        _isSingleton = true;
        _instance = std::shared_ptr<void>(std::shared_ptr<void>(), object);
        _needSetup = false;
    }

private:
    std::type_index _type = typeid(void);
    // Points at the implementation object; empty owner for a borrowed one.
    std::shared_ptr<void> _instance;
    bool _isSingleton = false;
    bool _needSetup = true;

    // Made by AddDependency from the implementation type.
    std::shared_ptr<void> (*_create)() = nullptr;
    void (*_inject)(void*) = nullptr;
    void (*_initialize)(void*) = nullptr;
    ReservedInterfaces::IUpdatable* (*_asUpdatable)(void*) = nullptr;
    std::vector<std::pair<std::type_index, void* (*)(void*)>> _casts;
};

}  // namespace Blendora::SimpleDI
