#pragma once

// Registers, once, the host models of every device the program drives
// through the device seam. Called first thing by the host build's main.
class TBoardModels {
public:
    static void InstallAll();
};
