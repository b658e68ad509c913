/*
 * Copies one component's settings into statics shared by the whole program: the default catalogue
 * and MorbleCharacter3D's defaults. Without a catalogue, awake logs an error and leaves them
 * untouched.
 */
#include "mixer/character/MorbleMixerInitializer.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "mixer/factory/MorbleCharacter3D.h"

namespace Halvane::MorbleMixer3D {

void MorbleMixerInitializer::awake() {
    if (!_settings.catalog) {
        engine::Log::error("[MorbleMixerInitializer] MorbleMixerInitializer on '" + gameObject().name() +
                           "' has no catalog assigned.");
        return;
    }
    MorbleFactory::SetDefault(_settings.catalog);
    // None and PostProcess both store -1, the value onDestroy also puts back.
    MorbleCharacter3D::DefaultOutlineLayer =
        _settings.defaultOutlineMode == DefaultOutlineMode::DrawObjects ? _settings.outlineLayer : -1;
    MorbleCharacter3D::DefaultOutlineBaseLayer = _settings.baseOutlineLayer;
    MorbleCharacter3D::DefaultCombineMeshes = _settings.combineMeshes;
    if (_settings.persistAcrossScenes && !gameObject().parent()) gameObject().dontDestroyOnLoad();
}

void MorbleMixerInitializer::onDestroy() {
    // Compares the shared pointers, so a catalogue installed later by another component keeps its
    // place and its defaults.
    if (MorbleFactory::Default() != _settings.catalog) return;  // someone else's catalogue is installed
    MorbleFactory::SetDefault(nullptr);
    MorbleCharacter3D::DefaultOutlineLayer = -1;
    MorbleCharacter3D::DefaultCombineMeshes = true;
}

}  // namespace Halvane::MorbleMixer3D
