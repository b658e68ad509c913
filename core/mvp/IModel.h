#pragma once
// Marker of models: the plain state a presenter owns and a view shows.

namespace Blendora::Core::MVP {

class IModel {
public:
    virtual ~IModel() = default;
};

}  // namespace Blendora::Core::MVP
