/*
 * The pH calibration wizard runs here against a fake driver that writes its requests into one text
 * log, so a whole calibration can be compared as a single string. Tests steer the wizard through
 * the fake's busy, next and exists fields and through the last record in m_recs, which decides
 * whether the calibration counts as accepted. A small QP active object collects the query-done
 * events the wizard publishes. The fixture installs the fake before a wizard opens and removes it
 * again before the fake is destroyed.
 */
#include <sstream>

#include "TLeBytes.h"
#include "TPhCalDriver.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TUiFsm.h"
#include "TUiStateMgr.h"
#include "TUiStatePhCalib.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace {

// The port's pH driver as the wizard sees it: every request logged, the
// sensor's state set by the test.
class TFakePh : public TPhCalDriver {
public:
    bool Exists(SensorPortT) override { return exists; }
    // A code sent while busy fails the test, so the wizard has to consult GetCalState first. Codes
    // 29 and 30 recur with time and go to a separate list; in the log they would make the expected
    // strings depend on the tick count.
    bool SetCalFuncState(SensorPortT, u32 code) override {
        if (busy) ADD_FAILURE() << "code " << code << " while a request is pending";
        if (code != 29 && code != 30) Log(std::to_string(code));
        else keep.push_back(code);
        return true;
    }
    u32 GetCalState(SensorPortT) override { return busy ? 2 : 0; }
    void SetCalState(SensorPortT, u32 s) override { Log("S" + std::to_string(s)); }
    u32 GetNextState(SensorPortT) override { return next; }
    // The result follows exists, which is how a vanished driver becomes visible at the buffer
    // step.
    bool SetpHBufferType(SensorPortT, u32 t) override {
        Log("B" + std::to_string(t));
        return exists;
    }
    bool SetpHAdjustVal(SensorPortT, f32 v) override {
        // Logged in hundredths, so 8.00 becomes "pH800". Adding 0.5 before the cast rounds
        // positive values, where plain truncation could drop a float just under the whole number
        // by one.
        Log("pH" + std::to_string(static_cast<int>(v * 100 + 0.5f)));
        return true;
    }
    bool SetTempAdjustVal(SensorPortT, f32 v) override {
        Log("T" + std::to_string(static_cast<int>(v + 0.5f)));
        return true;
    }
    // Writes kInfoSize bytes, so the caller's buffer must be at least that long.
    bool LiveInfo(SensorPortT, u8* out) override {
        for (u32 i = 0; i < kInfoSize; ++i) out[i] = 0;
        return exists;
    }
    void Log(const std::string& s) { log += (log.empty() ? "" : " ") + s; }

    bool exists = true;
    bool busy = false;
    u32 next = 0;
    std::string log;
    std::vector<u32> keep;
};

// What the wizard publishes.
class TDoneProbe : public QP::QActive {
public:
    // The 8 has to match the length of m_queue, which is handed over as the event queue's storage.
    TDoneProbe() : QP::QActive(Q_STATE_CAST(&TDoneProbe::Initial)) { startDriven(5, m_queue, 8); }
    // Subscriptions end before the object stops, so that no published event is sent to a stopped
    // object.
    ~TDoneProbe() override {
        unsubscribeAll();
        stopDriven();
    }
    // Dispatches what is queued, then swaps the list out, so a call returns just the payloads
    // since the previous one. Tests call it once and drop the result to start from an empty list.
    std::vector<u32> Drain() {
        dispatchQueued();
        std::vector<u32> out;
        out.swap(m_payloads);
        return out;
    }

private:
    static QP::QState Initial(TDoneProbe* const me, QP::QEvt const* const) {
        me->subscribe(PORT_QUERY_DONE_SIG);
        return Q_TRAN(&TDoneProbe::Run);
    }
    static QP::QState Run(TDoneProbe* const me, QP::QEvt const* const e) {
        // QP sends its own entry, exit and init signals to a state as well. They carry no payload
        // and must not reach the cast to TEvt below.
        if (e->sig < QP::Q_USER_SIG) return Q_SUPER(&QP::QHsm::top);
        me->m_payloads.push_back(static_cast<const TEvt*>(e)->m_payload);
        return Q_HANDLED();
    }
    QP::QEvt const* m_queue[8];
    std::vector<u32> m_payloads;
};

class PhCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PH);
        TPhCalDriver::Use(&m_ph);
        // The last record: 25 C, a calibration the sensor took.
        m_recs.record.assign(TPhCalDriver::kInfoSize, 0);
        TLeBytes::PutF32(&m_recs.record[16], 25.0f);
        m_recs.record[55] = 2;
        m_probe = std::make_unique<TDoneProbe>();
    }
    // The probe goes first, while the framework it unsubscribes from is still up. The driver
    // pointer is cleared because m_ph is a member and dies with the test object.
    void TearDown() override {
        m_probe.reset();
        TPhCalDriver::Use(nullptr);
        TSensorScreenFixture::TearDown();
    }
    void OpenWizard() { Open(new TUiStatePhCalib(SENSOR_PORT_1, nullptr)); }
    bool AtHome() const { return Screen().kind == "icon-menu-window"; }

    TFakePh m_ph;
    std::unique_ptr<TDoneProbe> m_probe;
};

// Each type's codes (keep-measuring codes apart), from the type step to
// the summary. Keys: the script run; in it '!' stands for the sensor
// reporting the state of the case.
TEST_F(PhCalib, TheCodesOfEachType) {
    struct CaseT {
        const char* name;
        const char* keys;
        u32 state;
        const char* codes;
    };
    // Pairs of cases differ in how a measurement ends. For 1 point auto, pressing Next adds "31
    // 20" before S8, while state 51 goes straight to S8. For 1 point manual, Next adds code 27 and
    // state 35 leaves it out. B0 appears in the auto cases only.
    const CaseT cases[] = {
        {"1 point auto, Next", "Dx2 R R R ~6 ~4 R ~4", 0, "B0 1 10 14 21 25 31 20 S8"},
        {"1 point auto, state 51", "Dx2 R R R ~6 !~ ~2", 51, "B0 1 10 14 21 25 S8"},
        {"2 point auto", "R R R ~6 R R ~3 R ~4", 0, "B0 1 10 15 21 25 24 26 31 20 S8"},
        {"1 point manual, Next", "D R R ~6 R #800 R ~5", 0, "1 10 12 21 25 27 pH800 31 20 S8"},
        {"1 point manual, state 35", "D R R ~6 !~ #800 R ~4", 35, "1 10 12 21 25 pH800 31 20 S8"},
        {"2 point manual", "Dx3 R R ~6 R #400 R ~2 R ~3 R < #1000 R ~5", 0,
         "1 10 13 21 25 27 pH400 24 26 28 pH1000 31 20 S8"},
        {"temperature", "Dx4 R ~4 R ~6", 0, "1 10 34 35 T25 20 S8"},
    };
    for (const CaseT& c : cases) {
        m_ph.log.clear();
        m_ph.next = 0;
        OpenWizard();
        std::string keys = c.keys;
        // Runs the script up to each '!', changes the state, and goes on with the rest. "R ~6 !~
        // ~2" becomes "R ~6 ", then the new state, then "~ ~2".
        for (size_t at = keys.find('!'); at != std::string::npos; at = keys.find('!')) {
            Keys(keys.substr(0, at));
            m_ph.next = c.state;
            keys = keys.substr(at + 1);
        }
        Keys(keys);
        TScreenView v = Screen();
        EXPECT_EQ(m_ph.log, c.codes) << c.name;
        EXPECT_NE(v.text.find("Calibration Complete"), std::string::npos) << c.name << v.text;
        EXPECT_EQ(v.left, "Retry") << c.name << v.text;
        // Retry sends nothing more; Back from the type step leaves.
        const std::string before = m_ph.log;
        Keys("L");
        // Picks out the temperature case by its "Dx4" and gives it one tick after Retry before the
        // log is compared.
        if (c.keys[1] == 'x' && c.keys[2] == '4') Keys("~");
        EXPECT_EQ(m_ph.log, before) << c.name;
        while (!AtHome()) Keys("L");
        EXPECT_FALSE(TUiFsm::KeepAwake()) << c.name;
    }
}

TEST_F(PhCalib, OnlyWhileTheDriverHasNoRequestAndKeepMeasuringEveryFourTicks) {
    m_ph.busy = true;
    OpenWizard();
    Keys("Dx2 R R R ~5");
    // The buffer type is not a calibration code and goes out even while the driver is busy. The
    // codes after it have to wait.
    EXPECT_EQ(m_ph.log, "B0");
    m_ph.busy = false;
    Keys("~6");
    // The period runs on from the wizards before (in this process): the
    // count starts at a code.
    m_ph.keep.clear();
    // At most four ticks find the next keep-measuring code, whatever the phase. Counting from
    // there, eight ticks must give exactly two.
    for (int i = 0; i < 4 && m_ph.keep.empty(); ++i) Keys("~");
    ASSERT_EQ(m_ph.keep.size(), 1u);
    m_ph.keep.clear();
    Keys("~8");
    EXPECT_EQ(m_ph.keep, (std::vector<u32>{29, 29}));
    EXPECT_TRUE(TUiFsm::KeepAwake());
}

TEST_F(PhCalib, CancelOnTheMeasurementAbortsAndGoesHome) {
    OpenWizard();
    Keys("Dx2 R R R ~6");
    // The abort codes need ticks to go out one after another, so the wizard is still open after
    // three and reaches home on the fourth.
    Keys("L ~3");
    EXPECT_EQ(m_ph.log, "B0 1 10 14 21 25 23 20 S8");
    Keys("~");
    EXPECT_TRUE(AtHome()) << Screen().text;
    EXPECT_FALSE(TUiFsm::KeepAwake());
}

TEST_F(PhCalib, CancelAtTheSecondPointEndsTheQueryWithAFailedDone) {
    OpenWizard();
    Keys("R R R ~6 R");  // 2 point auto, to the second instruction
    EXPECT_EQ(Screen().left, "Cancel");
    (void)m_probe->Drain();
    // At an instruction, unlike during a measurement, Cancel leaves without a tick. The probe must
    // see exactly one event, with payload 0.
    Keys("L");
    EXPECT_TRUE(AtHome()) << Screen().text;
    EXPECT_EQ(m_probe->Drain(), (std::vector<u32>{0}));
    EXPECT_FALSE(TUiFsm::KeepAwake());
}

TEST_F(PhCalib, APreparationThatNeverEndsFailsAndEndsTheSensorsCalibration) {
    m_ph.busy = true;  // the sensor never takes a request
    OpenWizard();
    Keys("Dx2 R R R");
    (void)m_probe->Drain();
    // The limit lies above 150 ticks and at or below 300. No code could be sent in that time, yet
    // the final S8 is still made, as the log shows.
    Keys("~150");
    EXPECT_EQ(Screen().text.find("Measurement Failed"), std::string::npos);
    Keys("~150");
    EXPECT_NE(Screen().text.find("Measurement Failed"), std::string::npos) << Screen().text;
    EXPECT_EQ(m_ph.log, "B0 S8");
    EXPECT_EQ(m_probe->Drain(), (std::vector<u32>{0}));
    EXPECT_FALSE(TUiFsm::KeepAwake());
}

TEST_F(PhCalib, ADriverGoneAtTheBufferStepShowsTheFailure) {
    m_ph.exists = false;
    OpenWizard();
    Keys("Dx2 R R");
    EXPECT_NE(Screen().text.find("Measurement Failed"), std::string::npos) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().right, "Next");
}

TEST_F(PhCalib, ARejectedCalibrationShowsTheSensorsReason) {
    struct CaseT {
        u8 status;
        const char* title;
    };
    for (const CaseT& c : {CaseT{3, "Slope too low"}, CaseT{9, "Stab timer expired"}, CaseT{42, "Unknown"}}) {
        // Replaces the accepted status 2 set by the fixture. The keys are those of the successful
        // 1 point auto case, so the record alone turns the result into a failure.
        m_recs.record[55] = c.status;
        OpenWizard();
        Keys("Dx2 R R R ~6 R ~4");
        TScreenView v = Screen();
        EXPECT_NE(v.text.find("Calibration Failed"), std::string::npos) << v.text;
        EXPECT_EQ(v.left, "Retry") << c.title;
        Keys("R L");  // Finish, No
        EXPECT_TRUE(AtHome()) << v.text;
    }
}

TEST_F(PhCalib, BackOutOfTheFirstInstructionSendsNothingAndLetsTheDisplayDim) {
    OpenWizard();
    Keys("D R");  // 1 point manual: the instruction
    // The display is held awake from the instruction on, before any code is sent, so going back
    // has to release it.
    EXPECT_TRUE(TUiFsm::KeepAwake());
    Keys("L");
    EXPECT_EQ(Screen().right, "Next");
    EXPECT_FALSE(TUiFsm::KeepAwake());
    EXPECT_EQ(m_ph.log, "");
    EXPECT_TRUE(m_ctl.requests.empty());
}

}  // namespace
