// The weapon animation catalogue file.
#include "mixer/factory/MorbleFactory.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"
#include "tests/fuzz/support/FuzzSupport.h"

using namespace Halvane::MorbleMixer3D;
using namespace Halvane::MorbleMixer3D::WeaponAnims;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto json = fuzzing::parseJson(fuzzing::textOf(data, size));
    if (!json) return 0;
    // Every named clip is found, so the registration runs over all of the entries.
    const auto clip = std::make_shared<const engine::AnimationClip>("c");
    auto catalog = MorbleWeaponAnimCatalog::FromJson(*json, [&](const MorbleClipRef& ref) {
        return ref.empty() ? nullptr : clip;
    });
    if (!catalog) return 0;
    auto factory = MorbleFactory::Create(MorbleCatalog{});
    MorbleWeaponAnims::Register(catalog.get(), factory.get());
    MorbleWeaponAnims::Unregister(catalog.get(), factory.get());
    return 0;
}
