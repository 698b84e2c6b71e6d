#pragma once
// Framework state shared by QF, QActive and QTimeEvt; guarded by QF::mutex().
#include <atomic>
#include <cstdint>

#include "QF.h"

namespace QP {
namespace detail {

struct FrameworkState {
    QSubscrList* subscr = nullptr;
    uint_fast16_t maxSignal = 0;

    uint8_t* poolSto = nullptr;
    uint_fast16_t blockSize = 0;
    uint_fast16_t nBlocks = 0;
    void* freeList = nullptr;
    uint_fast16_t nFree = 0;
    uint_fast16_t nMin = 0;

    QActive* active[QF::kMaxActive + 1] = {};
    QTimeEvt* timeEvts = nullptr;  // armed time events
    uint32_t nextDue = 0;          // no armed event is due before this tick

    std::atomic<bool> stopRequested{false};
    std::atomic<uint32_t> ticks{0};  // framework ticks since init; advanced under the lock
    uint32_t ticksPerSec = 100;
};

FrameworkState& fw();
// Marker of the scratch event handed out when the pool is exhausted.
constexpr uint8_t kScratchPoolId = 0xFF;
bool isDroppable(QEvt const* e);

}  // namespace detail
}  // namespace QP
