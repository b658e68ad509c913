#pragma once
// The little picture on a building's card: walls, roof and door in the colours of the building's
// own model (its level-1 look until it is built), so every card shows its building rather than
// an empty square. Built from plain interface images under the card's icon.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Color.h"

namespace Drevikon::Mall::UI {

class MallBuildingPicture final : public engine::Component {
public:
    struct Colours {
        engine::ui::Color roof;
        engine::ui::Color walls;
    };
    // The model's roof (upward faces in its top third) and wall (upright faces) colours at that
    // level; none when the model cannot be read.
    static std::optional<Colours> ColoursOf(const std::string& buildingId, int level);

    // Paints the picture of that building at that level (0: not built yet, drawn faded).
    void Show(const std::string& buildingId, int level);
    const std::string& ShownBuilding() const { return _shownBuilding; }

private:
    void build();
    std::string _shownBuilding;
    int _shownLevel = -1;
};

}  // namespace Drevikon::Mall::UI
