#pragma once
// The disposable contract: an object that releases what it holds when told to.
// The container never binds it and never calls it; owners dispose what they own.

namespace Blendora::Core::Utils {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace Blendora::Core::Utils
