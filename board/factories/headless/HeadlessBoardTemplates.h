#pragma once
// Registers the templates of a board without a screen: the board view, the two cell
// templates and the element view templates the configuration names. The board screen
// registers its own under the same paths instead.
#include <string>
#include <vector>

namespace Blendora::Game::Field::Headless {

class HeadlessBoardTemplates {
public:
    // The element view paths are those of the configuration ("Prefabs/Field/FieldElement" and
    // "Prefabs/Field/FieldGeneratorElement" in the shipped one).
    static void Register(const std::vector<std::string>& elementViewPaths = {"Prefabs/Field/FieldElement",
                                                                              "Prefabs/Field/FieldGeneratorElement"});
};

}  // namespace Blendora::Game::Field::Headless
