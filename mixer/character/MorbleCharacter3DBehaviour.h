#pragma once
// Builds a character from genes (or a descriptor) set on the component, under its own object,
// when it starts; rebuilds it in place on request and lets it go when destroyed.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "mixer/factory/MorbleCharacter3D.h"

namespace Halvane::MorbleMixer3D {

class MorbleCharacter3DBehaviour final : public engine::Component {
public:
    // Non-blank genes win over the descriptor (and are decoded into it).
    void Rebuild();
    void Refresh() { Rebuild(); }
    // Disposes the character, if any.
    void Cleanup();

    MorbleCharacter3D* Character() const { return _character.get(); }
    // The character's player; none without a character.
    std::shared_ptr<MorblePlayable> Playable() const;

    // Saved (scene data):
    std::string morbleGenes;
    MorbleDescriptor morbleDescriptor;

protected:
    void start() override;
    void onDestroy() override { Cleanup(); }

private:
    std::unique_ptr<MorbleCharacter3D> _character;
};

}  // namespace Halvane::MorbleMixer3D
