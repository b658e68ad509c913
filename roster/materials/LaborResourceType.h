#pragma once
// The raw materials that labour and dungeons pay and the mall spends; 32-bit ids.
#include <cstdint>

namespace Drevikon::Vozerud::Configs {

enum class LaborResourceType : int32_t {
    None = 0,
    WoodPine = 501,
    WoodOak = 502,
    WoodEbony = 503,
    WoodBamboo = 504,
    TreeAmberResin = 505,
    CropWildSeeds = 506,
    CropForestBerries = 507,
    CropFreshVegetables = 508,
    HerbMedicinal = 509,
    HerbCulinarySpices = 510,
    MeatRawGame = 520,
    FishFreshwater = 521,
    AquaticScales = 522,
    AquaticPearlShell = 523,
    BirdDownFeather = 524,
    FiberFlax = 525,
    OrganicLeather = 526,
    OrganicBeeWax = 527,
    OrganicPigments = 528,
    StoneGranite = 540,
    StoneMarble = 541,
    StoneObsidian = 542,
    StoneSilicaSand = 543,
    OreCoal = 560,
    OreCopper = 561,
    OreTin = 562,
    OreIron = 563,
    OreSilver = 564,
    OreGoldNugget = 565,
    ArcaneSpiritClay = 580,
    ArcaneGlowstone = 581,
    ArcaneStarDust = 582,
};

// The five families the warehouse and the cheats list materials by.
enum class LaborResourceFamily : int32_t {
    SilviculturalAndAgro = 1,
    HuntingFishingOrganic = 2,
    MasonryAndGlass = 3,
    MetalsAndMining = 4,
    ArcaneAndTelluric = 5,
};

}  // namespace Drevikon::Vozerud::Configs
