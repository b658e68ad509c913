// The "_Material" document of an accessory drawn on a canvas: any text reads without throwing;
// a material comes only with a registered shader, over the page material's samplers.
#include "mixer/mixer2d/engine/AccessoryGraphicController.h"
#include "mixer/mixer2d/engine/SplatShaders.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    Halvane::MorbleMixer::Engine::SplatShaders::registerAll();
    const auto document = fuzzing::parseJson(fuzzing::textOf(data, size));
    if (!document) return 0;
    auto page = std::make_shared<engine::DrawMaterial>();
    page->setTexture("_MainTex", engine::Texture::white());
    const auto material = Halvane::MorbleMixer::Engine::AccessoryGraphicController::MaterialFromJson(*document, page);
    if (!material) return 0;
    if (!engine::DrawShaders::find(material->shader)) fuzzing::fail("a material on an unregistered shader");
    if (material->texture("_MainTex") != page->texture("_MainTex")) fuzzing::fail("the page's samplers were lost");
    return 0;
}
