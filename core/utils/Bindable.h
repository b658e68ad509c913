#pragma once
// An observable value: a stored value plus two change events, so views and timers follow a
// model value without polling. Writes of an equal value raise nothing. While held, writes
// raise nothing; Release raises one merged change from the value before the last held write
// to the current value, when the two differ.
//
// Equality is T's own, except that for floating-point T not-a-number equals not-a-number.
// Text that may be "nothing" is Bindable<std::optional<std::string>>: nothing equals nothing
// and differs from every present text (the empty text included); its default is nothing.
//
// Handlers run in the order they were added, synchronously; an exception from one reaches
// the writer and stops the rest (see Event.h for changes to the handler list mid-raise).
// Main thread only, unless the owner says otherwise.
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/utils/Event.h"

namespace Blendora::Core::Utils {

template <class T>
class Bindable {
public:
    using FromToHandler = std::function<void(const T& oldValue, const T& newValue)>;
    using ToHandler = std::function<void(const T& newValue)>;

    Bindable() = default;
    explicit Bindable(T value) : _value(std::move(value)) {}
    Bindable(const Bindable&) = delete;
    Bindable& operator=(const Bindable&) = delete;

    // Raised (old, new), then ChangedToEvent (new), after the value changed.
    Event<const T&, const T&> ChangedFromToEvent;
    Event<const T&> ChangedToEvent;

    const T& Value() const { return _value; }

    void SetValue(T value) {
        if (equal(value, _value)) return;
        if (_isHeld) {
            // The held value is the one the last held write replaced.
            _holdValue = std::move(_value);
            _value = std::move(value);
            return;
        }
        T old = std::move(_value);
        _value = std::move(value);
        raise(old);
    }

    // Stores without raising, held or not; the held value is left alone.
    void SetValueSilently(T value) { _value = std::move(value); }

    // With immediateCheck, the handler is called at once with the current value.
    EventToken Subscribe(ToHandler onChanged, bool immediateCheck = false) {
        if (!onChanged) return 0;
        EventToken token = ChangedToEvent.add(onChanged);
        if (immediateCheck) onChanged(_value);
        return token;
    }
    // With immediateCheck, the handler is called at once with (T's default, current value).
    EventToken Subscribe(FromToHandler onChanged, bool immediateCheck = false) {
        if (!onChanged) return 0;
        EventToken token = ChangedFromToEvent.add(onChanged);
        if (immediateCheck) onChanged(T{}, _value);
        return token;
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    EventToken Subscribe(O* target, void (B::*method)(const T&), bool immediateCheck = false) {
        EventToken token = ChangedToEvent.add(target, method);
        if (immediateCheck) (static_cast<B*>(target)->*method)(_value);
        return token;
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    EventToken Subscribe(O* target, void (B::*method)(const T&, const T&), bool immediateCheck = false) {
        EventToken token = ChangedFromToEvent.add(target, method);
        if (immediateCheck) (static_cast<B*>(target)->*method)(T{}, _value);
        return token;
    }

    // Tokens are unique, so one form serves both events.
    bool Unsubscribe(EventToken token) { return ChangedToEvent.remove(token) || ChangedFromToEvent.remove(token); }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    bool Unsubscribe(O* target, void (B::*method)(const T&)) {
        return ChangedToEvent.remove(target, method);
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    bool Unsubscribe(O* target, void (B::*method)(const T&, const T&)) {
        return ChangedFromToEvent.remove(target, method);
    }

    void Hold() { _isHeld = true; }

    void Release() {
        if (!_isHeld) return;
        _isHeld = false;
        T held = std::exchange(_holdValue, T{});
        if (equal(held, _value)) return;
        raise(held);
    }

    bool IsHeld() const { return _isHeld; }

    static bool equal(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

private:
    void raise(const T& old) {
        // Copies: a handler may write the value again while later handlers still run.
        T from = old;
        T to = _value;
        ChangedFromToEvent.raise(from, to);
        ChangedToEvent.raise(to);
    }

    // Not saved here; owners persist Value() themselves.
    T _value{};
    T _holdValue{};
    bool _isHeld = false;
};

}  // namespace Blendora::Core::Utils
