// Names for the effect tests' cases, as gtest and CTest show them: letters, digits and '_' only.
#pragma once

#include <string>

// "441", or "Minus200" for -200.
inline std::string SignedName(int value) {
  return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

// A place on the light field or the screen: "At441AndMinus150".
inline std::string PlaceName(int x, int y) {
  return "At" + SignedName(x) + "And" + SignedName(y);
}

// "" for the lookup centre every frame uses (the screen's centre); "_CentreAt0And0" for another.
inline std::string CentreName(int x, int y) {
  return x == 320 && y == 240 ? "" : "_Centre" + PlaceName(x, y);
}
