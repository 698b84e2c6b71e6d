#pragma once
#include <string>

// The damage a file can take while the unit is off (a torn write, a card
// fault, a hand at a PC): applied to a file of a board root.
class TFileDamage {
public:
    enum DamageT {
        DAMAGE_MISSING,
        DAMAGE_EMPTY,
        DAMAGE_CUT,      // half its length left
        DAMAGE_LONGER,   // 4 KB of zeros added
        DAMAGE_RANDOM,   // same length, every byte random
        DAMAGE_FLIPPED,  // one bit of one byte flipped (in the middle unless given)
        DAMAGE_COUNT
    };

    static const char* Name(DamageT d);
    // Applies the damage to the file at path (a host path); random bytes come
    // from the seed, so a failing case can be run again.
    static void Apply(const std::string& path, DamageT d, unsigned seed = 1, long flipAt = -1);
};
