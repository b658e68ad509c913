#pragma once
// The board's services bound into the container, in the one order the board scene sets them
// up (each is made at registration). The board scene binds them all; a test or bench that
// wants only the rules asks for the rules part and may put its own savers, configs or
// evolution table in place of the game's. Nowhere else lists these bindings.
#include <memory>

namespace Blendora::Core::Services {
class IConfigsService;
class IEvolutionsService;
class IGameSaveService;
}  // namespace Blendora::Core::Services

namespace Blendora::Game {

struct BoardBindingOptions {
    // Only what the board's rules need: the field, its actions and factories, currency, the
    // element service, configs and the three models; no start-up, savers, profile, energy,
    // generators, stock, windows or hints.
    bool rulesOnly = false;
    // The board screen's movement effects.
    bool effects = true;
    // In place of the game's own (none: the game's own).
    std::shared_ptr<Core::Services::IGameSaveService> saves;
    std::shared_ptr<Core::Services::IConfigsService> configs;
    std::shared_ptr<Core::Services::IEvolutionsService> evolutions;
};

void BindBoardServices(const BoardBindingOptions& options = {});

}  // namespace Blendora::Game
