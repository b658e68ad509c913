#pragma once
// Rounding rules the game names explicitly.
//
// Half away from zero decides on the shortest decimal text that reads back as the same double
// (the digits a person sees), not on the exact binary value: roundHalfAwayFromZero(1.005, 2) is
// 1.01 although the nearest double to 1.005 lies a little below it. For whole numbers both
// views agree, so roundHalfAwayFromZero(x) equals std::round(x).
//
// Half to even works on the exact binary value in the caller's precision: the float overload
// exists because some prices are defined in single precision (a float product of exactly 57.5
// must give 58, while the same product in double is 57.49... and gives 57).
namespace engine {

// x rounded to `digits` decimals (negative digits round to tens, hundreds, ...), halves away
// from zero. NaN and infinities come back unchanged.
double roundHalfAwayFromZero(double x, int digits = 0);

// x rounded to a whole number, an exact half going to the even neighbour.
double roundHalfToEven(double x);
float roundHalfToEven(float x);

}  // namespace engine
