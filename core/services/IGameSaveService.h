#pragma once
#include "core/services/GameSaveType.h"
#include "engine/tasks/Task.h"

namespace Blendora::Core::Services {

class IGameSaveService {
public:
    virtual ~IGameSaveService() = default;
    // A request to persist the flagged records; callers start it without waiting.
    virtual engine::Task<> Save(Saves::GameSaveType saveType) = 0;
};

}  // namespace Blendora::Core::Services
