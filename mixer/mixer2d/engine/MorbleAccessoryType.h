#pragma once
// The kinds of accessory a 2D figure can wear; the lower-case name names the accessory's
// resource folder and the body's marker bone ("@body-" + name), the number its place above
// the body when sorted.
namespace Halvane::MorbleMixer::Engine {

enum class MorbleAccessoryType { None = 0, Cheek = 1, Hip = 2, Neck = 3, Air = 4, Ground = 5 };

}  // namespace Halvane::MorbleMixer::Engine
