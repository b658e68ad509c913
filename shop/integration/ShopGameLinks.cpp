#include "shop/integration/ShopGameLinks.h"

namespace Drevikon::Shop::Integration {

ShopGameLinks& ShopGameLinks::Current() {
    static ShopGameLinks links;
    return links;
}

void ShopGameLinks::Set(ShopGameLinks links) { Current() = std::move(links); }
void ShopGameLinks::Reset() { Current() = ShopGameLinks{}; }

}  // namespace Drevikon::Shop::Integration
