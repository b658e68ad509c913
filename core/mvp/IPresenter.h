#pragma once
// Contract of presenters: plain objects that own a model and drive one view.
#include "core/mvp/IView.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Core::MVP {

class IPresenter : public Utils::IDisposable {
public:
    virtual void Initialize(IView* view) = 0;
};

}  // namespace Blendora::Core::MVP
