/*
 * Loads the mixer's resources into one process-wide builder and uses it to put figures onto
 * skeleton components. Init runs LoadMixer, which reads the texts, materials and atlas, fills the
 * gene and sample tables and stores the finished builder in gBuilder. Both spawn calls fetch that
 * builder, build from the genes, install the resulting asset and initialise the component, then
 * look in the built combo for a mystic body that needs an id display. Init must have succeeded
 * before either spawn call, and again after a Reset.
 */
#include "mixer/mixer2d/engine/Mixer.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "mixer/mixer2d/engine/MysticIdController.h"
#include "mixer/mixer2d/engine/MysticIdGraphicController.h"
#include "mixer/mixer2d/engine/SplatShaders.h"
#include "mixer/mixer2d/genes/MorbleGenesStuff.h"
#include "mixer/mixer2d/samples/MorbleMixerStuff.h"

namespace Halvane::MorbleMixer::Engine {

namespace {
// Loaded state (not saved; rebuilt each run):
bool gInitialized = false;
std::unique_ptr<Morble2dBuilder> gBuilder;

const std::string kStuff = "morble-2d-v3-stuff/";

// Throws on a missing text so that the whole Init fails instead of continuing with an empty table.
std::string requiredText(const std::string& path) {
    auto text = engine::Resources::loadText(path);
    if (!text) throw std::runtime_error("the resource " + path + " is missing");
    return *text;
}

// A file that is absent or does not decode throws when required; otherwise the result is null and
// the caller carries on without that texture.
std::shared_ptr<engine::Texture> texture(const std::string& path, const std::string& name, bool required) {
    const auto file = engine::Resources::resolve(path, {".png"});
    std::optional<engine::Image> image = file ? engine::Image::loadPng(file->string()) : std::nullopt;
    if (!image) {
        if (required) throw std::runtime_error("the texture " + path + " is missing");
        return nullptr;
    }
    return engine::Texture::create(std::move(*image), name);
}
}  // namespace

const std::map<std::string, std::string>& Mixer::BASE_SHADERS() {
    static const std::map<std::string, std::string> shaders = {{"default", SplatShaders::Default},
                                                               {"graphic", SplatShaders::Graphic}};
    return shaders;
}

void Mixer::Init() {
    if (gInitialized) return;
    try {
        LoadMixer();
        // Set only after LoadMixer returns, so a throw leaves the mixer uninitialised and the next
        // Init runs the whole load again.
        gInitialized = true;
    } catch (...) {
        gBuilder.reset();
        throw;
    }
}

bool Mixer::initialized() { return gInitialized; }

// Tests the flag and not the pointer, so a builder is handed out only after a complete load.
Morble2dBuilder* Mixer::Builder() {
    if (!gInitialized) {
        engine::Log::warning("[Mixer] Mixer is not initialzed. Please call Mixer.Init() first!");
        return nullptr;
    }
    return gBuilder.get();
}

void Mixer::Reset() {
    gBuilder.reset();
    gInitialized = false;
}

MaterialMap Mixer::LoadMorbleMaterials() {
    // Registration comes first because the loop below looks each shader up and skips those it
    // cannot find.
    SplatShaders::registerAll();
    MaterialMap materials;
    for (const auto& [key, shader] : BASE_SHADERS()) {
        if (!engine::DrawShaders::find(shader)) {
            engine::Log::warning("[Mixer] Shader " + shader + " not found");
            // A missing shader costs only its own material; the load goes on with the remaining
            // ones.
            continue;
        }
        auto material = std::make_shared<engine::DrawMaterial>();
        material->shader = shader;
        materials[key] = material;
    }
    return materials;
}

std::map<std::string, SplatAtlasStuff> Mixer::LoadMorbleAtlasStuff() {
    std::map<std::string, SplatAtlasStuff> atlases;
    const auto swap = texture(kStuff + "morble-2d-v3-swap-tex", "morble-2d-v3-swap-tex", false);
    if (swap) swap->setFilter(engine::TextureFilter::Nearest);  // a palette: rows must not blend
    for (const std::string name : {"atlas-single"}) {
        SplatAtlasStuff stuff;
        stuff.tag = name;
        stuff.atlasAssetText = requiredText(kStuff + name + "/morble-2d-v3-stuff");
        for (const std::string& page : stuff.PageNames()) {
            const std::string base = kStuff + name + "/" + page;
            // Keys combine the atlas page and the shader's texture slot: a page named "p" gives
            // "[p]_MainTex" from "p_color.png". Only this colour texture is required; the line,
            // splat and swap entries are still added when their texture is null.
            stuff.textures.emplace_back("[" + page + "]_MainTex", texture(base + "_color", page, true));
            stuff.textures.emplace_back("[" + page + "]_LineTex", texture(base + "_line", page + "_line", false));
            stuff.textures.emplace_back("[" + page + "]_Splat0Tex", texture(base + "_splat0", page + "_splat0", false));
            stuff.textures.emplace_back("[" + page + "]_Splat1Tex", texture(base + "_splat1", page + "_splat1", false));
            // Every page shares the one swap texture loaded before the loop.
            stuff.textures.emplace_back("[" + page + "]_SwapTex", swap);
        }
        atlases[name] = std::move(stuff);
    }
    return atlases;
}

void Mixer::LoadMixer() {
    const std::string genesText = requiredText(kStuff + "morble-2d-v3-stuff-genes");
    const std::string samplesText = requiredText(kStuff + "morble-2d-v3-stuff-samples");
    const std::string animationsText = requiredText(kStuff + "morble-2d-v3-stuff-animations");
    const MaterialMap materials = LoadMorbleMaterials();
    const auto atlases = LoadMorbleAtlasStuff();
    const auto single = atlases.find("atlas-single");
    if (single == atlases.end()) throw std::runtime_error("the atlas-single atlas is missing");
    auto genes = std::make_shared<MorbleGenesStuff>();
    genes->Load(genesText);
    // Load is followed by a check of its outcome, since tables that were not filled must stop Init
    // before a builder is made from them.
    if (!genes->loaded()) throw std::runtime_error("the genes resource has the wrong version");
    auto mixer = std::make_shared<MorbleMixerStuff>();
    mixer->Load(samplesText, animationsText);
    if (!mixer->sampleSkeletonMap) throw std::runtime_error("the samples resource has the wrong version");
    auto provider = std::make_shared<MorbleMixerMaterials>();
    provider->InstallStuff(MorbleFormType::Normal, single->second, nullptr, genes, mixer, materials);
    auto builder = std::make_unique<Morble2dBuilder>();
    builder->Init(provider);
    // Stored as the last step, so an earlier throw cannot leave a half-prepared builder here.
    gBuilder = std::move(builder);
}

namespace {
// The mystic body's class and id from a built combo; nothing for any other body.
std::optional<std::pair<std::string, std::string>> mysticClassAndId(const MorbleCombo& combo) {
    // Reads the combo after the builder's rewrites, not the raw genes. A "body.skin" of 1 turns
    // the body into "body-frosty", which no longer contains "mystic", so that figure gets no id
    // display. Both "body-class" and "body-id" must be present as well.
    const auto body = combo.find("body");
    const auto bodyClass = combo.find("body-class");
    const auto bodyId = combo.find("body-id");
    if (body == combo.end() || body->second.find("mystic") == std::string::npos || bodyClass == combo.end() ||
        bodyId == combo.end())
        return std::nullopt;
    return std::make_pair(bodyClass->second, bodyId->second);
}

// Turns the null that Builder returns before Init into an exception, so the spawn calls can use
// the reference without a check.
Morble2dBuilder& readyBuilder() {
    Morble2dBuilder* builder = Mixer::Builder();
    if (!builder) throw std::logic_error("the 2D mixer is not initialised");
    return *builder;
}
}  // namespace

void Mixer::SpawnSkeletonGraphic(engine::ui::SkeletonGraphic& skeletonGraphic, const std::string& morbleId,
                                 const std::string& genesStr, float scale) {
    Morble2dBuilderResult result = readyBuilder().BuildSkeletonFromGene(morbleId, genesStr, scale, true);
    // A failed conversion does not throw: the asset is then null and is assigned all the same,
    // replacing the figure shown before. Asset and material are set ahead of initialize, which
    // works from them.
    skeletonGraphic.skeletonDataAsset = result.skeletonDataAsset;
    skeletonGraphic.setMaterial(result.sharedGraphicMaterial);
    skeletonGraphic.initialize();
    if (const auto mystic = mysticClassAndId(result.adultCombo))
        skeletonGraphic.gameObject().add<MysticIdGraphicController>().Init(mystic->first, mystic->second);
}

std::unique_ptr<IMysticIdController> Mixer::SpawnSkeletonAnimation(engine::skeleton2d::SkeletonAnimation& skeletonAnimation,
                                                                   const std::string& morbleId, const std::string& genesStr,
                                                                   float scale) {
    Morble2dBuilderResult result = readyBuilder().BuildSkeletonFromGene(morbleId, genesStr, scale, false);
    skeletonAnimation.skeletonDataAsset = result.skeletonDataAsset;
    skeletonAnimation.initialize();
    const auto mystic = mysticClassAndId(result.adultCombo);
    // Null is the normal answer for a body that is not mystic, so callers must test the pointer
    // before ticking it.
    if (!mystic) return nullptr;
    auto controller = std::make_unique<MysticIdController>(skeletonAnimation);
    controller->Init(mystic->first, mystic->second);
    return controller;
}

}  // namespace Halvane::MorbleMixer::Engine

namespace {
// The initialiser runs during static initialisation and registers Reset without an explicit call;
// the variable exists only to make that happen.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Halvane::MorbleMixer::Engine::Mixer", &Halvane::MorbleMixer::Engine::Mixer::Reset);
}  // namespace
