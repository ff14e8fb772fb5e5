/*
 * Turns a node by a fixed angle per step. setUp takes the start angle from the node and the pace
 * and direction from the parameters; UpdateAnim then adds to one running angle each time beginStep
 * lets it through.
 */
#include "display/AnimRotation.hpp"

#include <cmath>

#include "display/ParaReader.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void AnimRotation::setUp(const Hashtable& Para) {
    // The orientation as an engine reports it: 0 to 360.
    float a = std::fmod(node().orientation(), 360.0f);
    // fmod keeps the sign of its input, so an orientation of -90 becomes 270 here.
    if (a < 0) a += 360;
    Source_Rotation_z = a;
    Current_Rotation_z = a;
    int step = 0;
    if (Display::Para::read(&Para, "AnimRotation", "Add_Rotation_z", step)) Add_Rotation_z = static_cast<float>(step);
    Display::Para::read(&Para, "AnimRotation", "ReverseRotation", ReverseRotation);
    ReverseValue = ReverseRotation ? 1 : -1;
}

void AnimRotation::UpdateAnim() {
    double e = 0;
    if (!beginStep(e)) return;
    Current_Rotation_z += Add_Rotation_z;
    node().setOrientation(Current_Rotation_z * static_cast<float>(ReverseValue));
    if (Current_Rotation_z == 360) {
        if (_isLoop) {
            // Later turns run from 0, not from the start angle: a start at 90 makes the first turn
            // 270 degrees long and the following ones 360.
            Current_Rotation_z = 0;
        } else {
            StopAnim();
        }
    }
}

void AnimRotation::StopAnim() {
    stopListening();
    node().setOrientation(Source_Rotation_z * static_cast<float>(ReverseValue));
    Current_Rotation_z = 0;
    _isRunAnim = false;
    isTime = 0;
}

}  // namespace Tavolin::Core::Display
