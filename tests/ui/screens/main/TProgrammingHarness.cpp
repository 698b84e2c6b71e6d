/*
 * Connects the recorders and the signal probe to the running fixture and reads back what its
 * screens show. The recorders are file-level objects that outlive a test, so they write through
 * two pointers, which Arrange aims at the fixture's vectors and TearDown clears. Program signals
 * take another path: the probe queues them until Drain runs its state machine.
 */
#include "TProgrammingHarness.h"

#include "TConfirmationWin.h"
#include "TEvt.h"
#include "TSensor.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateProgramming.h"
#include "ZpkSignals.h"

namespace {

// Null between tests; the recorders then drop what they are given instead of writing into a
// destroyed fixture.
std::vector<u32>* eventsG = nullptr;
std::vector<u32>* stepsG = nullptr;

struct TEventRecorder : IEventSink {
    void AddEvent(TEventIds::EventIdT id, char) override {
        if (eventsG != nullptr) eventsG->push_back(id);
    }
} eventRecorder;

struct TStepRecorder : IDestroyStep {
    u32 step = 0;
    void Clear() override {
        if (stepsG != nullptr) stepsG->push_back(step);
    }
};
TStepRecorder stepRecorders[IDestroyStep::DESTROY_STEP_COUNT];

}  // namespace

TPgmSignalProbe::TPgmSignalProbe() : QP::QActive(Q_STATE_CAST(&TPgmSignalProbe::Initial)) {
    startDriven(5, m_queue, 32);
}

TPgmSignalProbe::~TPgmSignalProbe() {
    // Unsubscribes first, so that no new signal is published to a probe that has stopped.
    unsubscribeAll();
    stopDriven();
}

std::vector<u16> TPgmSignalProbe::Drain() {
    // Run appends each queued signal to m_sigs here; the swap then empties it, so a second call in
    // a row returns nothing new.
    dispatchQueued();
    std::vector<u16> out;
    out.swap(m_sigs);
    return out;
}

QP::QState TPgmSignalProbe::Initial(TPgmSignalProbe* const me, QP::QEvt const* const) {
    me->subscribe(PGM_CHANGED_SIG);
    me->subscribe(SENSOR_CONFIG_CHANGED_SIG);
    return Q_TRAN(&TPgmSignalProbe::Run);
}

QP::QState TPgmSignalProbe::Run(TPgmSignalProbe* const me, QP::QEvt const* const e) {
    // Signals below Q_USER_SIG are the framework's own, such as entry and exit, and must not be
    // recorded.
    if (e->sig < QP::Q_USER_SIG) return Q_SUPER(&QP::QHsm::top);
    me->m_sigs.push_back(e->sig);
    return Q_HANDLED();
}

void TProgrammingHarness::Arrange() {
    eventsG = &m_events;
    stepsG = &m_steps;
    eventSinkLinkG.Wire(&eventRecorder);
    for (u32 s = 0; s < IDestroyStep::DESTROY_STEP_COUNT; ++s) {
        // Each recorder carries its own index, so m_steps shows which steps ran and in what order.
        stepRecorders[s].step = s;
        destroyStepLinkG[s].Wire(&stepRecorders[s]);
    }
    for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_DETECTED);
    TUiStateDatalogProgram::PutChangeportAssignment(0);
    m_probe = new TPgmSignalProbe();
}

void TProgrammingHarness::TearDown() {
    // The base teardown comes first, while the probe and the recording vectors still exist.
    TKeyScript::TearDown();
    delete m_probe;
    m_probe = nullptr;
    eventsG = nullptr;
    stepsG = nullptr;
    delete TUiStateDatalogProgram::PrivatePgm();
    // PrivatePgm gives a reference to the pointer, so it is reset here and the next test does not
    // find a deleted program.
    TUiStateDatalogProgram::PrivatePgm() = nullptr;
    TPgmFile::GetPgm()->RestoreDefaults();
}

std::string TProgrammingHarness::Dump() const { return PegModelDump::Text(TUiStateMgr::State()->Window()); }

bool TProgrammingHarness::Shows(const std::wstring& text) const {
    // A question's heading and lines are not in the window model.
    if (auto* q = dynamic_cast<TConfirmationWin*>(TUiStateMgr::State()->Window())) {
        if (static_cast<const std::wstring&>(q->Heading()).find(text) != std::wstring::npos) return true;
        for (unsigned long i = 0; i < q->MessageLines().Count(); ++i) {
            if (static_cast<const std::wstring&>(*q->MessageLines()[i]).find(text) != std::wstring::npos) return true;
        }
    }
    for (const PegModelItem& i : PegModelDump::Items(TUiStateMgr::State()->Window())) {
        for (const std::wstring& t : i.texts) {
            if (t.find(text) != std::wstring::npos) return true;
        }
    }
    return false;
}

TPgmSettings::LogChanStruct TProgrammingHarness::Chan(u8 c) {
    // Starts zeroed because the result of the read is not checked.
    TPgmSettings::LogChanStruct ch{};
    TPgmFile::GetPgm()->GetLogChanSetupInfo(c, ch);
    return ch;
}

void TProgrammingHarness::AddChan(TPgmSettings& p, u8 slot, u8 src, u8 type, u8 param, u8 primary, u8 secondary) {
    TPgmSettings::LogChanStruct ch{src, type, param, primary, secondary};
    ASSERT_TRUE(p.PutLogChanSetupInfo(slot, ch));
}
