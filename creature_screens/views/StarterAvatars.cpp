#include "creature_screens/views/StarterAvatars.h"

#include "creature_screens/views/MorbleFigureChoice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"
#include "roster/model/OrdinalIgnoreCase.h"
#include "roster/graphql/StarterRoster.h"

namespace Drevikon::Vozerud::UI {

using Halvane::MorbleMixer3D::MorbleBodyType;
using Halvane::MorbleMixer3D::MorbleCharacter3D;
using Halvane::MorbleMixer3D::MorbleDescriptor;

namespace {
// The starters' classes in table order.
Model::MorbleClassType starterClass(size_t index) {
    const auto key = MorbleFigureChoice::StarterResourceNames()[index].key;
    for (const auto& starter : Services::StarterDefinitions())
        if (Model::OrdinalIgnoreCase::contains(starter.id, key)) return starter.morbleClass;
    return Model::MorbleClassType::Beast;
}
}  // namespace

std::string StarterAvatars::GenesFor(size_t index) {
    static const std::string base = "0x" + std::string(16, '0') + "8" + std::string(111, '0');
    MorbleDescriptor d = MorbleDescriptor::FromGenes(base);
    d.body = static_cast<MorbleBodyType>(index % 8);
    const auto cls = static_cast<uint32_t>(starterClass(index));
    d.colorVariant = static_cast<int32_t>((cls * 5 + index) % 48);
    const std::string className(MorbleDescriptor::GetMorbleClass(cls));
    for (auto& part : d.parts) {
        part.className = className;
        part.variant = static_cast<int32_t>(index % 3);
    }
    return d.ToGenes();
}

void StarterAvatars::Register() {
    const auto& table = MorbleFigureChoice::StarterResourceNames();
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string path = std::string(MorbleFigureChoice::AvatarFolder) + std::string(table[i].resourceName);
        engine::Templates::registerTemplate(path, [i](engine::GameObject& root) {
            if (!Halvane::MorbleMixer3D::MorbleFactory::Default()) return;
            Halvane::MorbleMixer3D::MorbleInstantiationParams params;
            params.combineMeshes = false;
            auto character = MorbleCharacter3D::FromGenes(GenesFor(i), &params);
            if (!character || !character->Root()) return;
            character->Root()->setParent(&root, false);
            character->Root()->transform().setLocalPosition({0, 0, 0});
            try {
                if (auto playable = character->Playable()) playable->Play("Idle", {}, true);
            } catch (const std::exception&) {
                // standing still is fine
            }
            root.add<StarterAvatarFigure>(std::move(character));
        });
    }
}

StarterAvatarFigure::StarterAvatarFigure(std::unique_ptr<MorbleCharacter3D> character) : _character(std::move(character)) {}
StarterAvatarFigure::~StarterAvatarFigure() = default;

void StarterAvatarFigure::onDestroy() {
    if (_character) _character->Dispose();
}

}  // namespace Drevikon::Vozerud::UI
