/*
 * Keeps two process-wide lists of raw handler pointers and calls through them, from a scene
 * component's update and quit hooks. The lists live apart from the component, so subscriptions
 * outlast it and a pass can also be run without it. Handlers are not owned; their interface
 * destructors call forget, which keeps dead pointers out of the lists. Nothing here locks, so
 * subscribing, passes and handler destruction must not overlap between threads.
 */
#include "core/helpers/MonoEventsListener.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Helpers {

namespace {

struct Lists {
    std::vector<IMonoUpdateHandler*> updatable;
    std::vector<IMonoApplicationQuitHandler*> quit;
    engine::Handle<MonoEventsListener> instance;
};

// Never destroyed: handlers that die during process exit still take themselves off.
Lists& lists() {
    static Lists* l = new Lists;
    return *l;
}

template <class T>
void removeFirst(std::vector<T*>& list, T* handler) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The derived part is already gone at this point, so forget only compares the address and never
// calls the handler.
IMonoUpdateHandler::~IMonoUpdateHandler() { MonoEventsListener::forget(this); }
IMonoApplicationQuitHandler::~IMonoApplicationQuitHandler() { MonoEventsListener::forget(this); }

MonoEventsListener& MonoEventsListener::Instance() {
    auto& l = lists();
    // A handle that still resolves is not enough: a component already marked destroyed is passed
    // over too, and a new one takes its place below.
    if (MonoEventsListener* live = l.instance.lock(); live && !live->destroyed()) return *live;
    engine::GameObject& object = engine::GameObject::create("MonoEventsListener");
    object.dontDestroyOnLoad();
    auto& component = object.add<MonoEventsListener>();
    l.instance = component.handleAs<MonoEventsListener>();
    return component;
}

bool MonoEventsListener::HasInstance() {
    MonoEventsListener* live = lists().instance.lock();
    return live && !live->destroyed();
}

void MonoEventsListener::SubscribeOnUpdate(IMonoUpdateHandler* handler) {
    if (handler) lists().updatable.push_back(handler);
}

void MonoEventsListener::UnsubscribeFromUpdate(IMonoUpdateHandler* handler) {
    removeFirst(lists().updatable, handler);
}

void MonoEventsListener::SubscribeOnApplicationQuit(IMonoApplicationQuitHandler* handler) {
    if (handler) lists().quit.push_back(handler);
}

void MonoEventsListener::UnsubscribeFromApplicationQuit(IMonoApplicationQuitHandler* handler) {
    removeFirst(lists().quit, handler);
}

size_t MonoEventsListener::UpdatableHandlerCount() { return lists().updatable.size(); }
size_t MonoEventsListener::ApplicationQuitHandlerCount() { return lists().quit.size(); }

void MonoEventsListener::RunUpdatePass() {
    auto& list = lists().updatable;
    // An index is used because Update may subscribe a handler and so reallocate the vector, which
    // would invalidate iterators. With A, B, C in the list, if A unsubscribes itself, B moves to
    // index 0 while i goes on to 1, so C runs and B waits for the next pass.
    for (size_t i = 0; i < list.size(); ++i) list[i]->Update();
}

void MonoEventsListener::RunApplicationQuitPass() {
    auto& list = lists().quit;
    for (size_t i = 0; i < list.size(); ++i) list[i]->OnApplicationQuit();
}

void MonoEventsListener::update() { RunUpdatePass(); }
void MonoEventsListener::onApplicationQuit() { RunApplicationQuitPass(); }

void MonoEventsListener::forget(IMonoUpdateHandler* handler) {
    auto& list = lists().updatable;
    // Every entry has to go, unlike in the unsubscribe calls: a duplicate left behind would be
    // called after the handler is dead.
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

void MonoEventsListener::forget(IMonoApplicationQuitHandler* handler) {
    auto& list = lists().quit;
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

}  // namespace Blendora::Core::Helpers
