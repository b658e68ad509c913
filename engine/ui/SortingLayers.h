#pragma once
// Named sorting layers, bottom to top. Canvases draw by layer first, then by their order
// within the layer. "Default" always exists; a name that was never defined sorts as
// "Default" and is reported once.
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

class SortingLayers {
public:
    static constexpr const char* Default = "Default";

    // Replaces the layer list; "Default" is put first when the list does not name it.
    static void define(std::vector<std::string> bottomToTop);
    static const std::vector<std::string>& names();
    static bool has(std::string_view name);
    // Position in the list; "Default"'s position for unknown and empty names.
    static int valueOf(std::string_view name);
    // Back to the single "Default" layer (tests).
    static void reset();
};

}  // namespace engine::ui
