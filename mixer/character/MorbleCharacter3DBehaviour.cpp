/*
 * Ties a character's life to a scene component. Starting and explicit rebuilds share one path,
 * which creates the character the first time and afterwards applies the descriptor to the existing
 * one.
 */
#include "mixer/character/MorbleCharacter3DBehaviour.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/GameObject.h"

namespace Halvane::MorbleMixer3D {

namespace {
bool IsBlank(const std::string& text) {
    // The unsigned char parameter matters, since isspace is undefined for negative values. Empty
    // text counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void MorbleCharacter3DBehaviour::start() {
    if (!_character) Rebuild();
}

void MorbleCharacter3DBehaviour::Rebuild() {
    if (!IsBlank(morbleGenes)) morbleDescriptor = MorbleDescriptor::FromGenes(morbleGenes);
    if (_character) {
        _character->ApplyDescriptor(morbleDescriptor);
        return;
    }
    _character = MorbleCharacter3D::FromDescriptor(morbleDescriptor, nullptr);
    if (_character)
        if (engine::GameObject* root = _character->Root()) root->setParent(&gameObject(), false);
}

void MorbleCharacter3DBehaviour::Cleanup() {
    // Makes a second call harmless, as when onDestroy follows an explicit Cleanup.
    if (!_character) return;
    _character->Dispose();
    _character.reset();
}

std::shared_ptr<MorblePlayable> MorbleCharacter3DBehaviour::Playable() const {
    return _character ? _character->Playable() : nullptr;
}

}  // namespace Halvane::MorbleMixer3D
