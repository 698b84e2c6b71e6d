#include "TBoardHooks.h"

#include <atomic>
#include <fstream>
#include <string>

#include "TBoard.h"

namespace {
std::atomic<bool> rebootRequested{false};
}

bool TBoardHooks::Armed(const char* point) {
    if (!TBoard::IsHost()) {
        return false;
    }
    std::ifstream in(TBoard::StatePath("faults"));
    std::string line;
    while (std::getline(in, line)) {
        if (line == point) {
            return true;
        }
    }
    return false;
}

void TBoardHooks::RequestReboot() { rebootRequested.store(true); }

bool TBoardHooks::TakeRebootRequest() { return TBoard::IsHost() && rebootRequested.exchange(false); }
