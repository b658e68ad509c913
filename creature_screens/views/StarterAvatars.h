#pragma once
// The nine starter avatars, "Characters/UI/<Name>_UI_Avatar": templates that stand the
// starter up as a 3D figure built by the mixer from genes made for it (body and colour from
// its place in the table, every part of its class), idling. The built-in starters carry no
// genes of their own; their avatars are these. Registered once per process run.
#include <string>

#include "engine/scene/Component.h"

namespace Halvane::MorbleMixer3D {
class MorbleCharacter3D;
}

namespace Drevikon::Vozerud::UI {

class StarterAvatars {
public:
    static void Register();
    // The genes an avatar is built from, by its place in the starter table (0 to 8).
    static std::string GenesFor(size_t index);
};

// Keeps the avatar's built figure for as long as the avatar object lives.
class StarterAvatarFigure final : public engine::Component {
public:
    explicit StarterAvatarFigure(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character);
    ~StarterAvatarFigure() override;

protected:
    void onDestroy() override;

private:
    std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> _character;
};

}  // namespace Drevikon::Vozerud::UI
