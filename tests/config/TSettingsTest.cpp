/*
 * Gives each settings test a fresh event framework, board directory and chip models, and records
 * what the settings log and publish. The probe runs as an active object on its own thread and
 * collects signals, which the test thread fetches through Drain. A lock guards the list and the
 * sentinel flag they share.
 */
#include "TSettingsTest.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ProcessFlags.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "ConfigLinks.h"
#include "TEvt.h"
#include "TSramDriver.h"
#include "TWait.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

QP::QSubscrList subscr[MAX_SIG];
alignas(8) u8 pool[480 * 8];
std::mutex probeLock;

// Every test starts with an empty framework of its own pool.
void InitFramework() {
    QP::QF::init();
    QP::QF::psInit(subscr, MAX_SIG);
    QP::QF::poolInit(pool, sizeof(pool), sizeof(TEvt));
}

struct TEventRecorder : IEventSink {
    void AddEvent(TEventIds::EventIdT id, char) override { TSettingsTest::Events().push_back(id); }
} eventRecorder;

// CYCLE_SIG is the sentinel; without this subscription Drain would run into its timeout.
const QP::QSignal kWatched[] = {PGM_CHANGED_SIG, GEN_SETTINGS_CHANGED_SIG, SLAVE_PORT_SETTINGS_SIG,
                                MFG_SETTINGS_CHANGED_SIG, SENSOR_CONFIG_CHANGED_SIG, CYCLE_SIG};

}  // namespace

TSettingsProbe::TSettingsProbe() : QP::QActive(Q_STATE_CAST(&TSettingsProbe::Initial)), m_sentinel(false) {
    // The length must match the size of m_queue.
    start(20, m_queue, 64, nullptr, 0, "probe");
}

TSettingsProbe::~TSettingsProbe() {
    // Unsubscribing first keeps new events from being posted to a probe that is stopping.
    unsubscribeAll();
    stopAndJoin();
}

QP::QState TSettingsProbe::Initial(TSettingsProbe* const me, QP::QEvt const* const) {
    for (QP::QSignal s : kWatched) me->subscribe(s);
    return Q_TRAN(&TSettingsProbe::Run);
}

QP::QState TSettingsProbe::Run(TSettingsProbe* const me, QP::QEvt const* const e) {
    // Signals below Q_USER_SIG are the framework's own, such as entry and exit, and must not be
    // recorded.
    if (e->sig < QP::Q_USER_SIG) return Q_SUPER(&QP::QHsm::top);
    std::lock_guard<std::mutex> g(probeLock);
    if (e->sig == CYCLE_SIG) {
        me->m_sentinel = true;
    } else {
        me->m_sigs.push_back(e->sig);
    }
    return Q_HANDLED();
}

std::vector<u16> TSettingsProbe::Drain() {
    TEvt::Publish(CYCLE_SIG);
    std::vector<u16> out;
    const bool answered = TWait::Until([&] {
        std::lock_guard<std::mutex> g(probeLock);
        if (!m_sentinel) return false;
        // Taking the flag and the list under one lock leaves both empty, so the next Drain returns
        // just newer signals.
        m_sentinel = false;
        out.swap(m_sigs);
        return true;
    });
    if (!answered) ADD_FAILURE() << "the probe did not answer";
    return out;
}

std::vector<u32>& TSettingsTest::Events() {
    static std::vector<u32> events;
    return events;
}

void TSettingsTest::SetUp() {
    // Must come before the probe, whose constructor starts an active object and subscribes.
    InitFramework();
    std::filesystem::create_directories(m_board.Path(kLogDir));
    TBoardModels::InstallAll();
    TChipModels::Reset();
    ASSERT_TRUE(sramG.Init());
    WireUtilStandIns();
    WireConfigStandIns();
    eventSinkLinkG.Wire(&eventRecorder);
    Events().clear();
    isFirstTimeG = 0;
    TAssertRecorder::Clear();
    m_probe = new TSettingsProbe();
}

void TSettingsTest::TearDown() {
    // Joins the probe's thread before the next SetUp initialises the framework again. If SetUp
    // stopped early the pointer is null, which delete accepts.
    delete m_probe;
    m_probe = nullptr;
    WireConfigStandIns();
    isFirstTimeG = 0;
}
