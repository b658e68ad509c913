#pragma once
// The process-wide relay that calls plain objects (not scene components) every frame and when
// the application quits. Its component is made on demand by Instance() on an object named
// "MonoEventsListener" kept across scene loads; the handler lists belong to the class and
// outlive any one component.
//
// Each pass walks its list by index, re-reading the length before every step: a handler
// subscribed during the pass runs in the same pass; one that removes itself makes the next
// entry wait for the next pass. Subscribing twice means two calls; unsubscribing removes the
// earliest entry. A handler's destructor removes every entry of it.
#include <cstddef>
#include <vector>

#include "core/helpers/IMonoApplicationQuitHandler.h"
#include "core/helpers/IMonoUpdateHandler.h"
#include "engine/scene/Component.h"

namespace Blendora::Core::Helpers {

class MonoEventsListener : public engine::Component {
public:
    // The live component, made (and kept across loads) when there is none.
    static MonoEventsListener& Instance();
    static bool HasInstance();

    void SubscribeOnUpdate(IMonoUpdateHandler* handler);
    void UnsubscribeFromUpdate(IMonoUpdateHandler* handler);
    void SubscribeOnApplicationQuit(IMonoApplicationQuitHandler* handler);
    void UnsubscribeFromApplicationQuit(IMonoApplicationQuitHandler* handler);

    // Entries in the lists now (tests and diagnostics).
    static size_t UpdatableHandlerCount();
    static size_t ApplicationQuitHandlerCount();

    // Runs the per-frame pass; the component's update calls it.
    static void RunUpdatePass();
    // Runs the quit pass; the component's quit hook calls it.
    static void RunApplicationQuitPass();

protected:
    void update() override;
    void onApplicationQuit() override;

private:
    friend class IMonoUpdateHandler;
    friend class IMonoApplicationQuitHandler;
    static void forget(IMonoUpdateHandler* handler);
    static void forget(IMonoApplicationQuitHandler* handler);
};

}  // namespace Blendora::Core::Helpers
