/*
 * Stores the two flags and a shared presenter behind plain getters and setters; nothing is
 * checked, so the presenter may be null.
 */
#pragma once
// The plain record of IWindowOpenParameters.
#include "core/windows/data/IWindowOpenParameters.h"

namespace Blendora::Core::WindowSystem::Data {

class WindowOpenParameters final : public IWindowOpenParameters {
public:
    // Starts with both flags false and no presenter.
    WindowOpenParameters() = default;
    WindowOpenParameters(bool closePrevious, bool needBlackout, std::shared_ptr<Windows::IWindowPresenter> presenter)
        : _closePrevious(closePrevious), _needBlackout(needBlackout), _presenter(std::move(presenter)) {}

    bool ClosePrevious() const override { return _closePrevious; }
    void SetClosePrevious(bool value) override { _closePrevious = value; }
    bool NeedBlackout() const override { return _needBlackout; }
    void SetNeedBlackout(bool value) override { _needBlackout = value; }
    // Returns the member itself, so a held reference sees a later SetPresenter; copy the pointer
    // to keep the old presenter alive.
    const std::shared_ptr<Windows::IWindowPresenter>& Presenter() const override { return _presenter; }
    void SetPresenter(std::shared_ptr<Windows::IWindowPresenter> presenter) override {
        _presenter = std::move(presenter);
    }

private:
    bool _closePrevious = false;
    bool _needBlackout = false;
    std::shared_ptr<Windows::IWindowPresenter> _presenter;
};

}  // namespace Blendora::Core::WindowSystem::Data
