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

// Owns a built Morble for as long as the walker lives.
class MallMorbleBody final : public engine::Component {
public:
    explicit MallMorbleBody(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character);
    ~MallMorbleBody() override;

protected:
    void onDestroy() override;

private:
    std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> _character;
};

}  // namespace Drevikon::Mall::Population
