#pragma once
// The main scene's tappable places as a plain text file in the data folder, for a test driver
// that plays the real game from outside with real input and must tap what it means to tap:
// every board cell (its screen rectangle, locked or open, the element on it), the tab buttons
// and the order cards' deliver buttons, each with whether a press at its centre reaches it now
// (nothing covers it). Written only when PELLUCINE_LAYOUT_REPORT=1 is in the environment (no
// player sets it), a few times a second when something changed, atomically, so a reader never
// sees half a file. The file names no secret: places, kinds, gold and energy.
//
// layout-report.txt, one record a line, fields separated by one blank:
//   seq N                         grows with every write
//   screen W H                    window pixels; rectangles below are x y w h from the top left
//   tab NAME                      the tab shown
//   gold N / energy N / elements N
//   cell ROW COLUMN X Y W H locked|open KIND|- FLAGS     FLAGS: h reachable, g generator,
//                                                         d a drop ready, b blocked, m busy
//                                                         (moving, can't be dragged), - none
//   tabbutton NAME X Y W H h|-
//   deliver SLOT X Y W H ready|waiting h|- ORDER_ID GOLD
#include <string>

#include "engine/scene/Component.h"

namespace Drevikon::UI {

class ScreenLayoutReport final : public engine::Component {
public:
    static constexpr const char* EnvironmentSwitch = "PELLUCINE_LAYOUT_REPORT";
    static constexpr const char* FileName = "layout-report.txt";
    // Measured in real time, not frames: on a loaded machine frames come slowly and a driver
    // reading the report must not wait many seconds for what a tap did.
    static constexpr double SecondsBetweenChecks = 0.15;

    // Adds the report to every load of the scene when the environment asks for it; false
    // otherwise (and for an unknown scene).
    static bool ExtendScene(const std::string& sceneName);
    // The report as it stands now, without its seq line.
    static std::string Describe();

protected:
    void update() override;

private:
    // Own state (not saved):
    std::string _lastWritten;
    long _seq = 0;
    double _lastCheck = -1.0e9;
};

}  // namespace Drevikon::UI
