#pragma once
// The open arguments of the element info window: the element kind to explain.
#include "core/config/elements/ElementConfig.h"
#include "core/windows/data/WindowArgs.h"

namespace Blendora::Game::Windows::ElementInfo {

class ElementInfoArgs final : public Core::WindowSystem::Data::WindowArgs {
public:
    explicit ElementInfoArgs(Core::Configs::Elements::ElementConfigPtr elementConfig = nullptr)
        : ElementConfig(std::move(elementConfig)) {}
    Core::Configs::Elements::ElementConfigPtr ElementConfig;
};

}  // namespace Blendora::Game::Windows::ElementInfo
