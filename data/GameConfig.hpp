#pragma once
// Page indices, the platform in use, what an upload carries, the gem count
// and the ids of the sound clips.
struct GameConfig {
    static constexpr int MENU_INDEX = 1;
    static constexpr int HELP_INDEX = 2;
    static constexpr int MAIN_INDEX = 3;
    static constexpr int HIGH_INDEX = 4;

    static inline int Platform = 0;         // Constant::ANDROID once the store is set up
    static inline int SaveServiceType = 0;  // Constant::SAVE_HIGHMODE once the store is set up
    static inline int GEMNUM = 0;
    static inline bool GEMCHANGE = false;   // an upload is due although no board is marked

    static constexpr int ButtonClip = 1;
    static constexpr int Fireworks1Clip = 2;
    static constexpr int Fireworks2Clip = 3;
    static constexpr int Fireworks3Clip = 4;
    static constexpr int ShootClip = 5;
    static constexpr int BounceClip = 6;
    static constexpr int SnapClip = 7;
    static constexpr int NewrowClip = 8;
    static constexpr int BurstClip = 9;
    static constexpr int BonusScoreClip = 10;
    static constexpr int LevelFailClip = 11;
    static constexpr int LevelChearClip = 12;
    static constexpr int BeginClip = 13;
};
