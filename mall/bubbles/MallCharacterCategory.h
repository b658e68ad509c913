/*
 * Sorts dialogue sets by the kind of character speaking.
 */
#pragma once
namespace Drevikon::Mall::Speech {

enum class MallCharacterCategory { AmbientNpc = 0, PlayerStarter = 1, Customer = 2 };

}  // namespace Drevikon::Mall::Speech
