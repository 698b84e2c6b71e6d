/*
 * Builds the surroundings that the alarm tests share and gives them direct access to events, SRAM
 * blocks, GPIO files, the program and the model type. SetUp prepares the framework's tables and
 * event pool without starting its event loop, then the simulated chips, the SRAM and the logs, and
 * last a default program. Send runs an object's handler on the caller's thread, while TDriven
 * keeps the object's posts and timer until the test asks for them.
 */
#include "TMeasureTest.h"

#include <fstream>

#include "AlarmLinks.h"
#include "ConfigLinks.h"
#include "Crc.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TAlarmLog.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSampleLog.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {
QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];
void NoDelay(u64) {}
// Global, so edits outlast a test; SetUp restores the defaults each time.
TPgmSettings editedG(0);
}  // namespace

void TMeasureTest::SetUp() {
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    SetDelayHook(&NoDelay);
    TAssertRecorder::Clear();
    TSysClock::Freeze(1700000000);
    isFirstTimeG = 0;
    sysTimeG.store(0);
    ASSERT_TRUE(sramG.Init());
    WireUtilStandIns();
    WireLoggingStandIns();
    WireConfigStandIns();
    WireDriverStandIns();
    WireAlarmStandIns();
    lngMgrG.Init();
    aLogG.FileStartup();
    sLogG.FileStartup();
    editedG.RestoreDefaults();
    ApplyPgm();
}

void TMeasureTest::TearDown() {
    SetDelayHook(nullptr);
    TSysClock::Release();
}

TPgmSettings& TMeasureTest::Pgm() { return editedG; }

void TMeasureTest::ApplyPgm() {
    // The ID is updated before the copy so that the live program receives it along with the edits.
    editedG.UpdatePgmID();
    std::copy(editedG.PgmPtr(), editedG.PgmPtr() + TPgmSettings::PGM_SIZE, TPgmFile::GetPgm()->PgmPtr());
}

void TMeasureTest::SetModel(u8 type) {
    TMfgSettings::TMfgSettingsFile d;
    TMfgSettings::BuildDefaults(d);
    std::vector<u8> r(d.bytes, d.bytes + 52);
    r[24] = type;
    // The order matters: the first CRC covers bytes 14 to 51, including the type at 24, and is
    // stored at 10. The second covers bytes 0 to 11 and so includes the first. The 52 bytes are
    // written as 26 words.
    TLeBytes::PutU16(&r[10], Crc(0xFFFF, &r[14], 38));
    TLeBytes::PutU16(&r[12], Crc(0xFFFF, &r[0], 12));
    ASSERT_TRUE(mfgSettingsG.OpenFileForWrite(SLAVE_PORT_USB, 26));
    ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_USB, 0, 26, r.data()));
    mfgSettingsG.CloseFile(SLAVE_PORT_USB, 0);
    ASSERT_EQ(mfgSettingsG.GetModelType(), type);
}

void TMeasureTest::Send(QP::QHsm& fsm, QP::QSignal sig, u32 payload) {
    TEvt e;
    e.sig = sig;
    // Pool id 0 marks an event that belongs to no pool, so the framework will not try to recycle
    // this one from the stack.
    e.poolId_ = 0;
    e.refCtr_ = 0;
    e.m_payload = payload;
    fsm.dispatch(&e);
}

std::vector<u8> TMeasureTest::Block(TSramDriver::SramBlksT b) {
    std::vector<u8> bytes(sramG.GetBlkLength(b));
    // A fatal ASSERT needs a function returning void, hence the EXPECT here.
    EXPECT_TRUE(sramG.Read(sramG.GetBlkStartAddr(b), bytes.data(), u32(bytes.size())));
    return bytes;
}

std::string TMeasureTest::Line(u32 gpio) const {
    return m_board.ReadFile("/sys/class/gpio/gpio" + std::to_string(gpio) + "/value");
}

void TMeasureTest::SetLine(u32 gpio, int level) const {
    m_board.WriteFile("/sys/class/gpio/gpio" + std::to_string(gpio) + "/value", level ? "1\n" : "0\n");
}

void TDriven::Post(QP::QSignal sig) {
    std::lock_guard<std::mutex> g(m_lock);
    m_posts.push_back(sig);
}

bool TDriven::Take(QP::QSignal& sig) {
    std::lock_guard<std::mutex> g(m_lock);
    // With nothing queued, sig keeps its old value; otherwise the oldest post comes out first.
    if (m_posts.empty()) return false;
    sig = m_posts.front();
    m_posts.pop_front();
    return true;
}

size_t TDriven::Count(QP::QSignal sig) {
    std::lock_guard<std::mutex> g(m_lock);
    size_t n = 0;
    for (QP::QSignal s : m_posts) n += s == sig;
    return n;
}

bool TDriven::Advance(u32 ticks) {
    m_tick += ticks;
    if (!m_armed || m_tick < m_dueTick) return false;
    // Disarmed before returning, so the handler can arm it again. Armed for 5 at tick 10, it is
    // due at 15: Advance(4) gives false, and a further Advance(1) true.
    m_armed = false;
    return true;
}
