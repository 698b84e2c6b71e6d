/*
 * Counts gauge tips through a handshake and keeps a separate ring of tips per interval. An edge on
 * the tip line posts an event; SleepState answers by pulling the acknowledge line low and moves to
 * RunState, whose timer ends the window, counts the tip, raises the line and goes back to sleep.
 * The ring is not filled by this state machine: callers of AddToRateHistory supply the time and
 * tips, and GetRainAccumulation reads them back. The history lock guards the ring and its write
 * position, while the counter is atomic and needs no lock.
 */
#include "TRainFsm.h"

#include "ProcessFlags.h"
#include "QAssert.h"
#include "TEvt.h"
#include "TLeBytes.h"
#include "TSramDriver.h"
#include "ZpkSignals.h"

namespace {
const char* const kModule = "'TRainFsm'";
constexpr u32 kEdgeArg = 1;
constexpr u16 kQueueMargin = 1;  // a tip that finds the queue full is lost
}  // namespace

TRainFsm::TRainFsm()
    : QP::QActive(Q_STATE_CAST(&TRainFsm::InitState)),
      m_timeEvt(this, TICK_SIG, 0),
      m_tipCounter(0),
      m_writePos(0),
      m_blkStart(sramG.GetBlkStartAddr(TSramDriver::SRAM_BLK_RAIN_HISTORY)),
      m_blkLength(sramG.GetBlkLength(TSramDriver::SRAM_BLK_RAIN_HISTORY)),
      m_isInit(0) {}

// The edge callbacks are cancelled before the members they lead to are destroyed.
TRainFsm::~TRainFsm() {
    if (m_tipLine) m_tipLine->waitForEdgeCancel();
}

// Copies the whole ring. The callers hold m_historyLock, so no record is written during the read.
bool TRainFsm::ReadRing(u8* ring) {
    if (m_blkLength < kRingBytes || !sramG.Read(m_blkStart, ring, kRingBytes)) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

// Finds where to go on writing. On a first start the block is erased and writing begins at 0;
// otherwise the position is not stored anywhere and is recovered from the record times.
bool TRainFsm::Init() {
    std::lock_guard<std::mutex> g(m_historyLock);
    m_writePos = 0;
    if (isFirstTimeG) {
        if (!sramG.EraseAllocatedBlock(TSramDriver::SRAM_BLK_RAIN_HISTORY, 0)) {
            Q_FAIL(kModule);
            return false;
        }
        return true;
    }
    u8 ring[kRingBytes];
    if (!ReadRing(ring)) return false;
    // The newest is the first record with the greatest time.
    u32 newest = 0;
    u32 newestTime = TLeBytes::GetU32(ring);
    for (u32 i = 1; i < kRecords; ++i) {
        const u32 t = TLeBytes::GetU32(ring + i * kRecordSize);
        if (t > newestTime) {
            newestTime = t;
            newest = i;
        }
    }
    // Writing resumes after the newest record: slot 3 gives byte 20, and slot 719 wraps to byte 0.
    // If all times are equal, slot 0 counts as the newest and writing resumes at byte 5.
    m_writePos = ((newest + 1) % kRecords) * kRecordSize;
    return true;
}

u32 TRainFsm::WritePosition() {
    std::lock_guard<std::mutex> g(m_historyLock);
    return m_writePos;
}

void TRainFsm::AddToRateHistory(u32 time, u32 tips) {
    std::lock_guard<std::mutex> g(m_historyLock);
    // The position has to sit on a record boundary inside the ring, or the write would straddle
    // two records.
    if (m_writePos >= kRingBytes || m_writePos % kRecordSize != 0) {
        Q_FAIL(kModule);
        return;
    }
    u8 rec[kRecordSize];
    TLeBytes::PutU32(rec, time);
    rec[4] = static_cast<u8>(tips);  // the low 8 bits; the logged value keeps the full count
    if (!sramG.Write(m_blkStart + m_writePos, rec, kRecordSize)) {
        Q_FAIL(kModule);
        return;
    }
    // Advanced only after a successful write, so a failed record leaves no gap.
    m_writePos += kRecordSize;
    if (m_writePos >= kRingBytes) m_writePos = 0;
}

// Walks back from the newest record, taking the time between neighbours as the length of each
// interval. With records at 1000, 1300 and 1600 s holding 2, 3 and 4 tips, 10 minutes takes in 4
// and 3 and returns 0.07; the 2 tips belong to the time before 1000 s.
f32 TRainFsm::GetRainAccumulation(u16 minutes) {
    u8 ring[kRingBytes];
    u32 pos;
    {
        // The lock covers only the copy, and the walk then runs on a snapshot.
        std::lock_guard<std::mutex> g(m_historyLock);
        if (!ReadRing(ring)) return 0.0f;
        pos = m_writePos / kRecordSize;
    }
    u32 remaining = 60u * minutes;
    u16 sum = 0;
    auto timeAt = [&ring](u32 slot) { return TLeBytes::GetU32(ring + slot * kRecordSize); };
    // Adding kRecords before the step back keeps the unsigned value from going below 0: position 0
    // gives slot 719.
    u32 r = (pos + kRecords - 1) % kRecords;
    for (u32 n = 0; n < kRecords && remaining > 0; ++n) {
        const u32 p = (r + kRecords - 1) % kRecords;
        const u32 rt = timeAt(r);
        const u32 pt = timeAt(p);
        // A time that does not fall marks the end of the history. An interval longer than the time
        // left is left out whole, not shared out.
        if (rt <= pt || remaining < rt - pt) break;
        remaining -= rt - pt;
        sum = static_cast<u16>(sum + ring[r * kRecordSize + 4]);
        r = p;
    }
    return static_cast<f32>(sum * 0.01);
}

// Runs on the edge thread, so it only posts; the lines and states are handled when the event is
// dispatched.
void TRainFsm::TipIsr(u32) { rainFsmG.PostTip(); }

void TRainFsm::PostTip() { (void)post_(TEvt::New(RAIN_TIP_SIG), kQueueMargin); }

// The tip is counted here, at the end of the window, and not at its edge.
void TRainFsm::Ack() {
    m_tipCounter.fetch_add(1);
    DriveAck(GPIO::VALUE_HIGH);
}

void TRainFsm::DriveAck(GPIO::ValueT level) {
    if (m_ackLine) (void)m_ackLine->setValue(level);
}

QP::QState TRainFsm::InitState(TRainFsm* const me, QP::QEvt const* const) {
    // The acknowledge line stays low, and tips are ignored, until SleepState's first timer tick.
    me->m_ackLine.reset(new GPIO(GPIO::BANK_0, 10, GPIO::DIR_OUT, GPIO::VALUE_LOW));
    me->m_tipLine.reset(new GPIO(GPIO::BANK_2, 1, GPIO::DIR_IN, GPIO::VALUE_LOW));
    (void)me->m_tipLine->waitForEdge(&TRainFsm::TipIsr, "RainPoll", kEdgeArg);
    if (!me->Init()) Q_FAIL(kModule);
    me->subscribe(RAIN_TIP_SIG);
    me->subscribe(REBOOT_SIG);
    return Q_TRAN(&TRainFsm::SleepState);
}

// The edge wait is cancelled before its line is released, and the reboot is acknowledged last,
// when both lines are free.
void TRainFsm::Shutdown() {
    unsubscribe(RAIN_TIP_SIG);
    unsubscribe(REBOOT_SIG);
    DriveAck(GPIO::VALUE_LOW);
    if (m_tipLine) m_tipLine->waitForEdgeCancel();
    m_tipLine.reset();
    m_ackLine.reset();
    m_rebootAck.Acknowledge();
}

QP::QState TRainFsm::SleepState(TRainFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // Coming back from RunState finds m_isInit set, so the start delay runs only once.
            if (me->m_isInit.load() == 0) me->ArmTimer(kArmTicks);
            return Q_HANDLED();
        case TICK_SIG:
            me->DriveAck(GPIO::VALUE_HIGH);
            if (me->m_tipLine) (void)me->m_tipLine->setEdgeType(GPIO::EDGE_RISING);
            me->m_isInit.store(1);
            return Q_HANDLED();
        case RAIN_TIP_SIG:
            if (me->m_isInit.load() == 0) return Q_HANDLED();
            me->DriveAck(GPIO::VALUE_LOW);
            return Q_TRAN(&TRainFsm::RunState);
        case REBOOT_SIG:
            me->Shutdown();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

// A tip event that arrives during the window has no case here and is ignored by the top state, so
// it adds no second count.
QP::QState TRainFsm::RunState(TRainFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->ArmTimer(kAckTicks);
            return Q_HANDLED();
        case QP::Q_EXIT_SIG:
            me->DisarmTimer();
            return Q_HANDLED();
        case TICK_SIG:
            me->Ack();
            return Q_TRAN(&TRainFsm::SleepState);
        case REBOOT_SIG:
            // The state is kept, so the pending tick still counts the tip; DriveAck then finds no
            // line and does nothing.
            me->Shutdown();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}
