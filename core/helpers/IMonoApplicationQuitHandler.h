#pragma once
// A plain object told by MonoEventsListener that the application quits. Its destructor takes
// it off the relay's list, so a handler that dies subscribed is never called into.

namespace Blendora::Core::Helpers {

class IMonoApplicationQuitHandler {
public:
    virtual void OnApplicationQuit() = 0;

protected:
    IMonoApplicationQuitHandler() = default;
    IMonoApplicationQuitHandler(const IMonoApplicationQuitHandler&) = default;
    IMonoApplicationQuitHandler& operator=(const IMonoApplicationQuitHandler&) = default;
    virtual ~IMonoApplicationQuitHandler();
};

}  // namespace Blendora::Core::Helpers
