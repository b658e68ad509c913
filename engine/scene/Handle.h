#pragma once
// Weak handles: code that may outlive a scene object or component (effects, tweens,
// tasks, listeners) holds one and asks before every use. A handle never dangles: once
// the target is destroyed, lock() answers null and alive() false.
#include <memory>

namespace engine {

// Owned by every scene object and component; its death is what handles observe.
class LifeToken {
public:
    LifeToken() : _token(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;
    std::weak_ptr<void> weak() const { return _token; }
    void kill() { _token.reset(); }
    bool alive() const { return static_cast<bool>(_token); }

private:
    std::shared_ptr<void> _token;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target, std::weak_ptr<void> token) : _target(target), _token(std::move(token)) {}
    template <class U>
    Handle(const Handle<U>& other) : _target(other.unsafeGet()), _token(other.token()) {}

    T* lock() const { return _token.expired() ? nullptr : _target; }
    bool alive() const { return _target != nullptr && !_token.expired(); }
    explicit operator bool() const { return alive(); }
    // Identity comparison, valid even after the target is gone.
    bool operator==(const Handle& other) const { return _target == other._target; }
    bool refersTo(const void* p) const { return _target == p; }

    T* unsafeGet() const { return _target; }
    const std::weak_ptr<void>& token() const { return _token; }

private:
    T* _target = nullptr;
    std::weak_ptr<void> _token;
};

}  // namespace engine
