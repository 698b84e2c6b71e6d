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
};
