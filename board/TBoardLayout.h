#pragma once
#include <string>

// Lays out a board root: the directories and files the unit's program finds
// on the board at power-up, and the host-only state of the models.
class TBoardLayout {
public:
    // A new board: an unformatted MMC disk (the first start formats it).
    static bool Create(const std::string& root);
    // What a reboot clears on the unit (RAM disk, exports, mounts, /tmp);
    // SRAM, flash partitions and the boot environment survive.
    static void ClearVolatile(const std::string& root);
    // A new board in a new temporary directory named after the prefix,
    // made the process's board root (what a test's or tool's
    // ZpkBeforeGlobals does); "" when the directory cannot be made.
    static std::string CreateTempRoot(const char* prefix);
};
