#pragma once
// The id display of a mystic body: its class badge and up to six id digits, shown through
// body slots and mirrored when the figure faces the other way.
#include <string>

namespace Halvane::MorbleMixer::Engine {

class IMysticIdController {
public:
    virtual ~IMysticIdController() = default;

    // Shows this class and id from the next Update on.
    virtual void Init(const std::string& bodyClass, const std::string& bodyId) = 0;
    // Per frame, after the figure's own update: re-shows the id after Init or a change of facing.
    virtual void Update() = 0;
    virtual void SyncId(bool flipped) = 0;
};

}  // namespace Halvane::MorbleMixer::Engine
