// The data-log object's minute cycle, driven event by event: which ports
// are logged at which minute, in which order, and what it does meanwhile.
#include <stdlib.h>
#include <time.h>

#include <deque>
#include <string>
#include <vector>

#include "Crc.h"
#include "LoggingLinks.h"
#include "TDataLog.h"
#include "TDataLogFsm.h"
#include "TLeBytes.h"
#include "TLogTestBoard.h"
#include "TMfgSettings.h"
#include "TSysClock.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

// 2026-12-21 10:00:00 UTC, on the hour.
constexpr time_t kHour = 1798106400;

struct World {
    u8 intvl[4];
    bool driver[4];
    bool inhibited[4];
    std::vector<int> asked;   // priorities asked for
    std::vector<int> logged;  // ports whose driver logged
    int stores = 0;
};
World w;

// Self-posts are kept here and handed over by the test; the sensor ports
// and their drivers are the world's.
class TDrivenFsm : public TDataLogFsm {
public:
    std::deque<QP::QSignal> posted;

protected:
    void PostCycle() override { posted.push_back(CYCLE_SIG); }
    SensorPortT PortOfPriority(u8 prio) override {
        w.asked.push_back(prio);
        return SensorPortT(prio);  // priority p is held by port p
    }
    u8 PortLogIntvl(SensorPortT p) override { return w.intvl[p]; }
    bool HasDriver(SensorPortT p) override { return w.driver[p]; }
    bool IsInhibited(SensorPortT p) override { return w.inhibited[p]; }
    void ProcessRawData(SensorPortT p, TTimeDate&) override { w.logged.push_back(int(p)); }
    void StoreMeasurements() override { ++w.stores; }
};

class DataLogFsmTest : public TLogTest {
protected:
    void SetUp() override {
        TLogTest::SetUp();
        setenv("TZ", "UTC0", 1);
        tzset();
        w = World{{0, 0, 0, 0}, {true, true, true, true}, {false, false, false, false}, {}, {}, 0};
        dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_WITHDRAW, 1);
    }
    void TearDown() override {
        WireLoggingStandIns();
        SetModel(0);
        TLogTest::TearDown();
    }
    static void SetModel(u8 type) {
        TMfgSettings::TMfgSettingsFile d;
        TMfgSettings::BuildDefaults(d);
        std::vector<u8> r(d.bytes, d.bytes + 52);
        r[24] = type;
        TLeBytes::PutU16(&r[10], Crc(0xFFFF, &r[14], 38));
        TLeBytes::PutU16(&r[12], Crc(0xFFFF, &r[0], 12));
        ASSERT_TRUE(mfgSettingsG.OpenFileForWrite(SLAVE_PORT_USB, 26));
        ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_USB, 0, 26, r.data()));
        mfgSettingsG.CloseFile(SLAVE_PORT_USB, 0);
        ASSERT_EQ(mfgSettingsG.GetModelType(), type);
    }
    static void Send(TDrivenFsm& fsm, QP::QSignal sig) {
        const QP::QEvt e{sig, 0, 0};
        fsm.dispatch(&e);
    }
    // A minute signal at the given minute after kHour, then every cycle step.
    static std::vector<int> Minute(TDrivenFsm& fsm, u32 minute) {
        TSysClock::Freeze(kHour + 60 * time_t(minute));
        w.logged.clear();
        Send(fsm, MINUTE_SIG);
        Pump(fsm);
        return w.logged;
    }
    static void Pump(TDrivenFsm& fsm) {
        while (!fsm.posted.empty()) {
            const QP::QSignal s = fsm.posted.front();
            fsm.posted.pop_front();
            Send(fsm, s);
        }
    }
};

}  // namespace

TEST_F(DataLogFsmTest, PortsAreLoggedAtTheirMinutesWithinTheHour) {
    struct Case {
        const char* name;
        u8 intvl;
        std::vector<u32> due;
        std::vector<u32> notDue;
    };
    const Case cases[] = {
        {"15 minutes", 15, {0, 15, 30, 45, 60}, {7, 14, 59}},
        {"7 minutes restart at the hour", 7, {0, 7, 14, 56, 60, 67}, {57, 59, 61}},
        {"90 minutes: at minute 0 only", 90, {0, 60, 120}, {30, 90, 150}},
        {"not logged", 0, {}, {0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.intvl[0] = c.intvl;
        TDrivenFsm fsm;
        fsm.init();
        for (u32 m : c.due) EXPECT_EQ(Minute(fsm, m), std::vector<int>{0}) << m;
        for (u32 m : c.notDue) EXPECT_TRUE(Minute(fsm, m).empty()) << m;
    }
}

TEST_F(DataLogFsmTest, OnePortPerCycleFromTheHighestPriorityDown) {
    SetModel(1);
    w.intvl[0] = w.intvl[1] = w.intvl[3] = 5;
    w.intvl[2] = 10;
    w.inhibited[1] = true;
    w.driver[3] = false;
    TDrivenFsm fsm;
    fsm.init();
    EXPECT_EQ(Minute(fsm, 5), (std::vector<int>{0}));
    EXPECT_EQ(w.asked, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Minute(fsm, 10), (std::vector<int>{2, 0}));
    EXPECT_EQ(w.stores, 2);

    // A two-port model never asks for priorities 2 and 3.
    SetModel(0);
    TDrivenFsm two;
    two.init();
    w.asked.clear();
    EXPECT_EQ(Minute(two, 20), (std::vector<int>{0}));
    EXPECT_EQ(w.asked, (std::vector<int>{1, 0}));
}

TEST_F(DataLogFsmTest, AMinuteIsDoneOnceAndNotDuringARun) {
    w.intvl[0] = 5;
    TDrivenFsm fsm;
    fsm.init();
    EXPECT_EQ(Minute(fsm, 5).size(), 1u);
    // The clock set back within the minute: the sensor ports are done.
    EXPECT_TRUE(Minute(fsm, 5).empty());
    EXPECT_EQ(w.stores, 2);
    // A minute signal while the ports are being walked is not handled.
    TSysClock::Freeze(kHour + 600);
    w.logged.clear();
    Send(fsm, MINUTE_SIG);
    Send(fsm, MINUTE_SIG);
    Pump(fsm);
    EXPECT_EQ(w.logged, std::vector<int>{0});
    EXPECT_EQ(w.stores, 3);
}

TEST_F(DataLogFsmTest, IntervalsAreReadAgainOnAProgramChangeAndTheAlarmInterval) {
    w.intvl[1] = 5;
    TDrivenFsm fsm;
    fsm.init();
    EXPECT_EQ(Minute(fsm, 5), std::vector<int>{1});
    w.intvl[1] = 0;
    EXPECT_EQ(Minute(fsm, 10), std::vector<int>{1});  // not yet read again
    Send(fsm, PGM_CHANGED_SIG);
    EXPECT_TRUE(Minute(fsm, 15).empty());
    // The alarm interval coming into force is taken up before the due test.
    w.intvl[1] = 1;
    dataLogG.SetLogActiveIntvl(TDataLog::LOG_INTVL_ADD, 0);
    EXPECT_EQ(Minute(fsm, 16), std::vector<int>{1});
}

TEST_F(DataLogFsmTest, ARebootIsAcknowledgedOnce) {
    w.intvl[0] = 1;
    struct TAcks : IRebootCounter {
        u32 n = 0;
        void IncrementRebootCounter() override { ++n; }
    } acks;
    rebootCounterLinkG.Wire(&acks);
    TDrivenFsm fsm;
    fsm.init();
    Send(fsm, REBOOT_SIG);
    Send(fsm, REBOOT_SIG);
    EXPECT_EQ(acks.n, 1u);
    rebootCounterLinkG.WireStandIn();
}
