#pragma once
// The built-in player's aiming, for the game's headless player, the
// simulator and the scene tool: it predicts where a shot at each
// candidate angle would land (the rules' own movement and hit test, run on a
// copy of the flight) and picks the landing that bursts the largest group
// and drops the most bubbles, or else the one that joins its colour highest
// up the field.
class GameLogic;

class SimBot {
public:
    static constexpr float MIN_ANGLE = -85.0f;
    static constexpr float MAX_ANGLE = 85.0f;
    static constexpr float ANGLE_STEP = 0.5f;

    float chooseAngle(const GameLogic& logic) const;
};
