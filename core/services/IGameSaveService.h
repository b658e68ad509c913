#pragma once
#include "core/services/GameSaveType.h"
#include "engine/tasks/Task.h"

namespace Blendora::Core::Services {

class IGameSaveService {
public:
    virtual ~IGameSaveService() = default;
    // A request to persist the flagged records; callers start it without waiting.
    virtual engine::Task<> Save(Saves::GameSaveType saveType) = 0;
    // The flagged records (and whatever else is queued) gathered when the task starts and written
    // now: completes once they are on disk. Another file measured against these records (the
    // gold in them) is written after it, never before. Every policy the game has overrides both;
    // the defaults serve stand-ins that keep no records (a plain Save, and nothing to wait for).
    virtual engine::Task<> WriteNow(Saves::GameSaveType saveType) { return Save(saveType); }
    // The same, blocking the caller until written (pause, quit, sign-out).
    virtual void WriteNowAndWait(Saves::GameSaveType) {}
};

}  // namespace Blendora::Core::Services
