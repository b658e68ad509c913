#pragma once
// Installs a catalogue as MorbleFactory::Default when it is created, with the outline layer
// new characters get and whether builds without options merge meshes; kept across scene
// loads when asked and when it sits at the root. Destroying it takes its catalogue back out,
// but only when that catalogue is still the installed one.
#include <memory>

#include "engine/scene/Component.h"
#include "mixer/factory/MorbleFactory.h"

namespace Halvane::MorbleMixer3D {

class MorbleMixerInitializer final : public engine::Component {
public:
    enum class DefaultOutlineMode { None = 0, DrawObjects = 1, PostProcess = 2 };

    // What a scene gives the initializer; it acts on it as soon as it is added.
    struct Settings {
        std::shared_ptr<MorbleFactory> catalog;
        bool persistAcrossScenes = true;
        DefaultOutlineMode defaultOutlineMode = DefaultOutlineMode::DrawObjects;
        int32_t outlineLayer = 0;
        int32_t baseOutlineLayer = 0;
        bool combineMeshes = true;
    };

    MorbleMixerInitializer() = default;
    explicit MorbleMixerInitializer(Settings settings) : _settings(std::move(settings)) {}

    const std::shared_ptr<MorbleFactory>& Catalog() const { return _settings.catalog; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Saved (scene data):
    Settings _settings;
};

}  // namespace Halvane::MorbleMixer3D
