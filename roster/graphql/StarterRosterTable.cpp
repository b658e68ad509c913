// Written by tools/roster/generate_roster.py from its tables; do not edit by hand.
#include "roster/graphql/StarterRoster.h"

namespace Drevikon::Vozerud::Services {

using Model::MorbleClassType;
using Model::MorblePartType;

const std::array<StarterDefinition, StarterCount>& StarterDefinitions() {
    static const std::array<StarterDefinition, StarterCount> table = {{
        {"starter-tobbo", "Tobbo", MorbleClassType::Beast, "El Guardabosques", {{
            {"Ranger Gaze", MorblePartType::Eyes, MorbleClassType::Beast},
            {"Acorn Bite", MorblePartType::Mouth, MorbleClassType::Beast},
            {"Fox Ears", MorblePartType::Ears, MorbleClassType::Beast},
            {"Sprout Antler", MorblePartType::Horn, MorbleClassType::Plant},
            {"Leaf Cloak", MorblePartType::Back, MorbleClassType::Plant},
            {"Bushy Tail", MorblePartType::Tail, MorbleClassType::Beast},
        }}},
        {"starter-plimsy", "Plimsy", MorbleClassType::Aquatic, "The Optics Master", {{
            {"Lens Eyes", MorblePartType::Eyes, MorbleClassType::Aquatic},
            {"Whisker Grin", MorblePartType::Mouth, MorbleClassType::Beast},
            {"Fin Ears", MorblePartType::Ears, MorbleClassType::Aquatic},
            {"Coral Spire", MorblePartType::Horn, MorbleClassType::Aquatic},
            {"Shell Plate", MorblePartType::Back, MorbleClassType::Reptile},
            {"Ripple Tail", MorblePartType::Tail, MorbleClassType::Aquatic},
        }}},
        {"starter-fenwattle", "Fenwattle", MorbleClassType::Bug, "El Chef Alquimista", {{
            {"Owl Eyes", MorblePartType::Eyes, MorbleClassType::Bird},
            {"Taster Snout", MorblePartType::Mouth, MorbleClassType::Beast},
            {"Antenna Ears", MorblePartType::Ears, MorbleClassType::Bug},
            {"Copper Ladle", MorblePartType::Horn, MorbleClassType::Mech},
            {"Brass Cauldron", MorblePartType::Back, MorbleClassType::Mech},
            {"Stinger Tail", MorblePartType::Tail, MorbleClassType::Bug},
        }}},
        {"starter-wexa", "Wexa", MorbleClassType::Beast, "El Cachorro Fiel", {{
            {"Puppy Eyes", MorblePartType::Eyes, MorbleClassType::Beast},
            {"Happy Tongue", MorblePartType::Mouth, MorbleClassType::Beast},
            {"Floppy Ears", MorblePartType::Ears, MorbleClassType::Beast},
            {"Nub Horn", MorblePartType::Horn, MorbleClassType::Beast},
            {"Moss Patch", MorblePartType::Back, MorbleClassType::Plant},
            {"Wagging Tail", MorblePartType::Tail, MorbleClassType::Beast},
        }}},
        {"starter-yelka", "Yelka", MorbleClassType::Beast, "El Conquistador Feroz", {{
            {"Fierce Eyes", MorblePartType::Eyes, MorbleClassType::Beast},
            {"Thorn Fang", MorblePartType::Mouth, MorbleClassType::Plant},
            {"Battle Ears", MorblePartType::Ears, MorbleClassType::Beast},
            {"Ram Horn", MorblePartType::Horn, MorbleClassType::Beast},
            {"Mane Ridge", MorblePartType::Back, MorbleClassType::Beast},
            {"Lion Tail", MorblePartType::Tail, MorbleClassType::Beast},
        }}},
        {"starter-hemlo", "Hemlo", MorbleClassType::Reptile, "El Esp\xc3\xad""a Sigiloso", {{
            {"Compound Eyes", MorblePartType::Eyes, MorbleClassType::Bug},
            {"Scale Frills", MorblePartType::Ears, MorbleClassType::Reptile},
            {"Forked Tongue", MorblePartType::Mouth, MorbleClassType::Reptile},
            {"Chameleon Crest", MorblePartType::Horn, MorbleClassType::Reptile},
            {"Spiked Shell", MorblePartType::Back, MorbleClassType::Reptile},
            {"Whip Tail", MorblePartType::Tail, MorbleClassType::Reptile},
        }}},
        {"starter-dorrel", "Dorrel", MorbleClassType::Aquatic, "El Explorador Marino", {{
            {"Diver Eyes", MorblePartType::Eyes, MorbleClassType::Aquatic},
            {"Gill Ears", MorblePartType::Ears, MorbleClassType::Aquatic},
            {"Bubble Mouth", MorblePartType::Mouth, MorbleClassType::Aquatic},
            {"Anemone Horn", MorblePartType::Horn, MorbleClassType::Aquatic},
            {"Sail Fin", MorblePartType::Back, MorbleClassType::Aquatic},
            {"Ripple Tail", MorblePartType::Tail, MorbleClassType::Aquatic},
        }}},
        {"starter-tumpa", "Tumpa", MorbleClassType::Plant, "El Guardi\xc3\xa1""n Floral", {{
            {"Petal Eyes", MorblePartType::Eyes, MorbleClassType::Plant},
            {"Leafy Ears", MorblePartType::Ears, MorbleClassType::Plant},
            {"Blossom Mouth", MorblePartType::Mouth, MorbleClassType::Plant},
            {"Bud Horn", MorblePartType::Horn, MorbleClassType::Plant},
            {"Ivy Cloak", MorblePartType::Back, MorbleClassType::Plant},
            {"Vine Tail", MorblePartType::Tail, MorbleClassType::Plant},
        }}},
        {"starter-grisbane", "Grisbane", MorbleClassType::Reptile, "El Palad\xc3\xad""n Blindado", {{
            {"Visor Eyes", MorblePartType::Eyes, MorbleClassType::Reptile},
            {"Leafy Ears", MorblePartType::Ears, MorbleClassType::Plant},
            {"Iron Jaw", MorblePartType::Mouth, MorbleClassType::Beast},
            {"Bark Helm", MorblePartType::Horn, MorbleClassType::Plant},
            {"Oak Shield", MorblePartType::Back, MorbleClassType::Plant},
            {"Vine Tail", MorblePartType::Tail, MorbleClassType::Plant},
        }}},
    }};
    return table;
}

}  // namespace Drevikon::Vozerud::Services
