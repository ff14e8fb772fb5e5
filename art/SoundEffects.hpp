#pragma once
// The thirteen sound effects, by the game's sound ids:
//  1 ButtonClip      a soft click-blip
//  2-4 Fireworks1-3  a whistle, a bang and crackles (three variants)
//  5 ShootClip       a rising whoosh with a low thump
//  6 BounceClip      a short bright tick off the wall
//  7 SnapClip        a woody click as the bubble locks in
//  8 NewrowClip      a low rumble as the field moves down
//  9 BurstClip       a bubble pop (a fast upward chirp)
// 10 BonusScoreClip  a sparkling two-note chime
// 11 LevelFailClip   four descending tones, the last one wobbling
// 12 LevelChearClip  a rising brass fanfare ending on a chord
// 13 BeginClip       a short bright jingle
#include <array>
#include <string_view>

#include "art/Sound.hpp"

namespace Art {

class SoundEffects {
public:
    static constexpr int kCount = 13;
    // The clip names, index = id - 1.
    static const std::array<std::string_view, kCount>& names();
    // The id of a clip name, 0 if none.
    static int idOf(std::string_view name);
    // Synthesises effect `id` (1..13); an empty sound for another id.
    static Sound effect(int id);
};

}  // namespace Art
