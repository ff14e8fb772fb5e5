#pragma once
// Where the playing page puts the game area and the launcher, in design
// units of the 480 x 800 page. The rules work in field units (the game area's
// width is 1); the launcher's field position follows from these.
struct GameLayout {
    static constexpr float GAME_AREA_X = 6.0f;
    static constexpr float GAME_AREA_Y = 8.0f;
    static constexpr float GAME_AREA_WIDTH = 468.0f;
    static constexpr float GAME_AREA_HEIGHT = 614.0f;
    static constexpr float SHOOTING_ARM_X = 240.0f;
    static constexpr float SHOOTING_ARM_Y = 656.0f;

    // The launcher's y in field units, as the view hands it to the rules.
    static constexpr float shootingArmFieldY() { return (SHOOTING_ARM_Y - GAME_AREA_Y) / GAME_AREA_WIDTH; }
};
