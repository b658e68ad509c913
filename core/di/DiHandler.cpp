/*
 * Makes a binding's object, sets it up once and hands it out as contract pointers. AsSingleton may
 * fill _instance long before Setup runs, so a constructor cannot rely on injected members; Setup
 * then reuses that object.
 */
#include "core/di/DiHandler.h"

#include "core/di/DiContainer.h"

namespace Blendora::SimpleDI {

DiHandler& DiHandler::AsSingleton() {
    _isSingleton = true;
    if (!_instance) _instance = GetOrCreateInstance();
    return *this;
}

std::shared_ptr<void> DiHandler::GetOrCreateInstance() {
    if (_isSingleton && _instance) return _instance;
    if (!_create)
        throw std::logic_error(Core::Utils::typeName(_type) + " has no parameterless constructor to bind");
    std::shared_ptr<void> made = _create();
    if (_isSingleton) _instance = made;
    return made;
}

void* DiHandler::Setup() {
    if (!_needSetup) return _instance.get();
    // Cleared first: set up exactly once, and a dependency cycle ends here.
    _needSetup = false;
    // An existing singleton comes back unchanged; a non-singleton gets a new object, which is
    // stored so that As and later Setup calls can reach it.
    _instance = GetOrCreateInstance();
    void* object = _instance.get();
    if (!object) return nullptr;
    if (_inject) _inject(object);
    if (_initialize) _initialize(object);
    if (_asUpdatable) DiContainer::AddUpdatable(_asUpdatable(object), _instance);
    return object;
}

void* DiHandler::As(std::type_index contract) const {
    void* object = _instance.get();
    if (!object) return nullptr;
    for (auto& [type, cast] : _casts)
        if (type == contract) return cast(object);
    return nullptr;
}

}  // namespace Blendora::SimpleDI
