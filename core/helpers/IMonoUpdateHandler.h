#pragma once
// A plain object ticked once per frame by MonoEventsListener. Its destructor takes it off
// the relay's list, so a handler that dies subscribed is never called into.

namespace Blendora::Core::Helpers {

class IMonoUpdateHandler {
public:
    virtual void Update() = 0;

protected:
    IMonoUpdateHandler() = default;
    IMonoUpdateHandler(const IMonoUpdateHandler&) = default;
    IMonoUpdateHandler& operator=(const IMonoUpdateHandler&) = default;
    virtual ~IMonoUpdateHandler();
};

}  // namespace Blendora::Core::Helpers
