#pragma once
// The mall's walking characters: the walker template (path follower, avoidance agent,
// wanderer and speech bubble) and its body, a Morble built from genes by the installed mixer
// factory (a plain stand-in without one, so the mall still walks).
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Halvane::MorbleMixer3D {
class MorbleCharacter3D;
}

namespace Drevikon::Mall::Population {

class MallWalkerFactory {
public:
    static constexpr const char* WandererTemplate = "Mall/Walkers/Wanderer";
    static constexpr const char* AvatarTemplate = "Mall/Walkers/PlayerAvatar";
    static constexpr float BodyScale = 1.4f;

    static void RegisterTemplates();
    // Gives the walker its body (replacing one it had); true when it is a Morble.
    static bool Dress(engine::GameObject& walker, const std::string& genes);
    // Genes of the mall's shoppers by index, cycling.
    static std::string ShopperGenes(int index);
};

// Owns a built Morble for as long as the walker lives, and has it walk while the walker moves
// and idle while it stands.
class MallMorbleBody final : public engine::Component {
public:
    static constexpr float WalkingSpeed = 0.15f;

    explicit MallMorbleBody(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character);
    ~MallMorbleBody() override;
    const std::string& CurrentClip() const { return _clip; }

protected:
    void update() override;
    void onDestroy() override;

private:
    std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> _character;
    std::string _clip;
};

}  // namespace Drevikon::Mall::Population
