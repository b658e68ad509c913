/*
 * Keeps the one set of hooks through which the shop reaches the game; Set swaps the whole set, so
 * a hook missing from the new one becomes unset.
 */
#include "shop/integration/ShopGameLinks.h"

#include "engine/globals/GlobalResets.h"

namespace Drevikon::Shop::Integration {

ShopGameLinks& ShopGameLinks::Current() {
    static ShopGameLinks links;
    return links;
}

void ShopGameLinks::Set(ShopGameLinks links) { Current() = std::move(links); }
void ShopGameLinks::Reset() { Current() = ShopGameLinks{}; }

}  // namespace Drevikon::Shop::Integration

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Shop::Integration::ShopGameLinks", &Drevikon::Shop::Integration::ShopGameLinks::Reset);
}  // namespace
