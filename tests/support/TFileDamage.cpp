/*
 * Reads a whole file into memory, changes the bytes by the chosen kind of damage and writes them
 * back over the same path.
 */
#include "TFileDamage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

const char* TFileDamage::Name(DamageT d) {
    static const char* const kNames[DAMAGE_COUNT] = {"missing", "empty", "cut", "longer", "random", "flipped"};
    return d < DAMAGE_COUNT ? kNames[d] : "?";
}

void TFileDamage::Apply(const std::string& path, DamageT d, unsigned seed, long flipAt) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::mt19937 rng(seed);
    switch (d) {
        // Returns before the write below, which would create the file again.
        case DAMAGE_MISSING: std::remove(path.c_str()); return;
        case DAMAGE_EMPTY: bytes.clear(); break;
        case DAMAGE_CUT: bytes.resize(bytes.size() / 2); break;
        case DAMAGE_LONGER: bytes.append(4096, '\0'); break;
        case DAMAGE_RANDOM:
            for (char& c : bytes) c = static_cast<char>(rng());
            break;
        case DAMAGE_FLIPPED:
            // A negative flipAt means the middle: 10 bytes give index 5. An empty file, or an
            // index past the end, is written back unchanged.
            if (flipAt < 0) flipAt = static_cast<long>(bytes.size() / 2);
            if (static_cast<size_t>(flipAt) < bytes.size()) bytes[flipAt] = static_cast<char>(bytes[flipAt] ^ 0x10);
            break;
        default: return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
