/*
 * Checks the 3072-byte program image at fixed byte offsets, so a moved field or changed default
 * shows even when a getter and its setter still agree with each other. The tests go from the
 * default image and its id to copying between programs, the unit rules, the setters a live
 * instance refuses, and the flow, port and diagnostic blocks. An instance built with 0 is
 * editable; one built with 1 plays the live program and takes new content through WritePgm.
 * Assertions land in a shared recorder, so a test clears it before counting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ConfigLinks.h"
#include "PgmTestUtil.h"
#include "TAssertRecorder.h"
#include "TBubblerCmdSink.h"

using namespace pgmtest;

TEST(PgmImage, DefaultsAndProgramId) {
    // Two instances built alike must give the same id, so no byte under the CRC may be left to
    // whatever memory held.
    TPgmSettings a(0), b(0);
    const std::vector<u8> img = Image(a);
    ASSERT_EQ(img.size(), 3072u);
    // The id is the CRC of bytes 0 to 3069 as the table method returns it,
    // stored little-endian: the standard CRC's high byte comes first.
    const u16 std = ModbusCrc(img.data(), 3070);
    EXPECT_EQ(img[3070], std >> 8);
    EXPECT_EQ(img[3071], std & 0xFF);
    EXPECT_EQ(a.GetPgmID(), Le16(&img[3070]));
    EXPECT_EQ(a.GetPgmID(), b.GetPgmID());

    // Preferences start at byte 1. The end of the slice is exclusive, so begin() + 27 stops after
    // byte 26, right before the first log channel.
    const u8 us[26] = {82, 80, 67, 90, 80, 77, 26, 77, 80, 80, 80, 114, 80,
                       114, 114, 114, 77, 114, 114, 80, 114, 114, 114, 114, 114, 114};
    EXPECT_EQ(img[0], 0);
    EXPECT_EQ(std::vector<u8>(img.begin() + 1, img.begin() + 27), std::vector<u8>(us, us + 26));
    for (u32 c = 0; c < 16; ++c) {
        // Record order is source, sensor type, parameter, log interval, alarm interval. Channel 15
        // ends at 27 + 5 * 15 + 4 = 106, and the alarms follow at 107.
        EXPECT_EQ(std::vector<u8>(&img[27 + 5 * c], &img[32 + 5 * c]), (std::vector<u8>{255, 1, 0, 15, 15}));
    }
    for (u32 a16 = 0; a16 < 32; ++a16) {
        // A 16-byte record without padding: two single bytes, floats at 2 and 6, a 16-bit value at
        // 10 and a 32-bit value at 12.
        const u8* r = &img[107 + 16 * a16];
        EXPECT_EQ(r[0], 255);
        EXPECT_EQ(r[1], 0);
        EXPECT_EQ(LeF32(r + 2), 0.0f);
        EXPECT_EQ(LeF32(r + 6), 0.0f);
        EXPECT_EQ(Le16(r + 10), 60);
        EXPECT_EQ(Le32(r + 12), 0u);
        // The second alarm table starts at 107 + 16 * 32 = 619. Its 32-bit value follows a single
        // byte, so it is unaligned and must be read bytewise.
        EXPECT_EQ(img[619 + 5 * a16], 255);
        EXPECT_EQ(Le32(&img[620 + 5 * a16]), 0u);
    }
    for (u32 p = 0; p < 4; ++p) {
        // A flow block is 264 bytes: source at 0, 16-bit type at 1, five float arguments at 3 to
        // 22, a 240-byte table at 23 to 262 and one last byte at 263.
        const u8* f = &img[1627 + 264 * p];
        EXPECT_EQ(f[0], p + 1);
        EXPECT_EQ(Le16(f + 1), 0);
        EXPECT_EQ(LeF32(f + 3), 12.0f);
        for (u32 i = 1; i < 5; ++i) EXPECT_EQ(LeF32(f + 3 + 4 * i), 0.0f);
        // ASSERT stops at the first nonzero table byte instead of reporting up to 240 failures.
        for (u32 i = 0; i < 240; ++i) ASSERT_EQ(f[23 + i], 0);
        EXPECT_EQ(f[263], 90);
        // Port assignments are pairs of port number and sensor type, 8 bytes per port. The
        // diagnostic pairs at 3038 are interval and log end time, and end right before the id at
        // 3070.
        EXPECT_EQ(Le32(&img[3006 + 8 * p]), p);
        EXPECT_EQ(Le32(&img[3010 + 8 * p]), 1u);
        EXPECT_EQ(Le32(&img[3038 + 8 * p]), 0u);
        EXPECT_EQ(Le32(&img[3042 + 8 * p]), 0u);
    }
    // Not calibrated: one fixed quiet NaN, since it enters the id.
    for (u32 base : {2713u, 2821u}) {
        for (u32 c = 0; c < 3; ++c) {
            // The raw bits are compared because a NaN never equals itself as a float, and a
            // different NaN pattern would change the CRC.
            EXPECT_EQ(Le32(&img[base + 24 * c + 4]), 0x7FC00000u);
            EXPECT_EQ(Le32(&img[base + 24 * c + 8]), 0x7FC00000u);
        }
    }
}

TEST(PgmImage, WritePgmCopiesOnlyOtherContent) {
    TPgmSettings live(1), copy(0);
    copy.Wr8(2000, 0x55);  // content changed, its stored id now stale
    const u16 stale = copy.GetPgmID();
    // WritePgm recomputes the source's id before it copies, so the stale id does not reach the
    // live image. It works on the live instance, where most setters are refused.
    EXPECT_TRUE(live.WritePgm(&copy, 0));
    EXPECT_NE(copy.GetPgmID(), stale);
    EXPECT_EQ(Image(live), Image(copy));
    EXPECT_EQ(live.GetPgmID(), ModbusCrc(live.PgmPtr(), 3070) >> 8 | (ModbusCrc(live.PgmPtr(), 3070) & 0xFF) << 8);

    // Equal content: nothing copied, but the source's id is refreshed anyway.
    TPgmSettings same(1);
    // Byte 2000 gets the value the live program already took over above, so the two differ in
    // nothing but the id, which is zeroed next.
    same.Wr8(2000, 0x55);
    same.Wr16(3070, 0);
    const std::vector<u8> before = Image(live);
    EXPECT_FALSE(live.WritePgm(&same, 0));
    EXPECT_EQ(Image(live), before);
    EXPECT_EQ(same.GetPgmID(), live.GetPgmID());

    TAssertRecorder::Clear();
    // A null source is reported as an assertion and as false, not dereferenced.
    EXPECT_FALSE(live.WritePgm(nullptr, 0));
    EXPECT_TRUE(TAssertRecorder::Has("'TPgmSettings'"));
}

TEST(PgmImage, UnitSystemAndPreferences) {
    TPgmSettings s(0);
    // Changing the system leaves the preferences alone; RestoreUnits further down is what rewrites
    // both together.
    EXPECT_TRUE(s.PutUnitSystem(UNIT_SYS_METRIC));
    EXPECT_EQ(s.GetUnitSystem(), UNIT_SYS_METRIC);
    EXPECT_EQ(s.GetUnitPref(PARAM_FLOW), UM_GPM);  // preferences stay
    EXPECT_FALSE(s.PutUnitSystem(static_cast<UnitSysT>(2)));
    EXPECT_EQ(s.GetUnitSystem(), UNIT_SYS_METRIC);
    s.RestoreUnits(UNIT_SYS_METRIC);
    const u8 metric[26] = {82, 12, 72, 91, 13, 76, 25, 76, 13, 13, 13, 114, 13,
                           114, 114, 114, 76, 114, 114, 13, 114, 114, 114, 114, 114, 114};
    EXPECT_EQ(std::vector<u8>(s.PgmPtr() + 1, s.PgmPtr() + 27), std::vector<u8>(metric, metric + 26));

    struct Case {
        ParamTypeT param;
        UmT unit;
        bool ok;
    } cases[] = {
        {PARAM_LEVEL, UM_FT, true},        {PARAM_LEVEL, UM_CM, true},       {PARAM_LEVEL, UM_MM, false},
        {PARAM_FLOW, UM_CFS, true},        {PARAM_FLOW, UM_LPD, true},       {PARAM_FLOW, UM_GAL, false},
        {PARAM_RAIN, UM_IN, true},         {PARAM_VELOCITY, UM_FPS, true},   {PARAM_TEMPERATURE, UM_DEG_F, true},
        {PARAM_CONDUCTIVITY, UM_NONE, false}, {PARAM_GAIN, UM_NONE, false}, {PARAM_PH, UM_NONE, true},
        {PARAM_SUPPLY_VOLTAGE, UM_MA, false},
    };
    for (const Case& c : cases) {
        // The cases share one instance, so the old value is read anew each time. Level goes to
        // feet, then to centimetres, and the refused millimetres must leave centimetres in place.
        const UmT before = s.GetUnitPref(c.param);
        EXPECT_EQ(s.PutUnitPref(c.param, c.unit), c.ok) << c.param << "/" << c.unit;
        EXPECT_EQ(s.GetUnitPref(c.param), c.ok ? c.unit : before);
    }
    // Three calls with a value out of range follow, and each must assert once: the getter falls
    // back to UM_NONE, the setter returns false and the restore leaves the metric system in force.
    TAssertRecorder::Clear();
    EXPECT_EQ(s.GetUnitPref(PARAM_TYPE_COUNT), UM_NONE);
    EXPECT_FALSE(s.PutUnitPref(PARAM_TYPE_COUNT, UM_NONE));
    s.RestoreUnits(static_cast<UnitSysT>(3));
    EXPECT_EQ(TAssertRecorder::Count(), 3u);
    EXPECT_EQ(s.GetUnitSystem(), UNIT_SYS_METRIC);
}

// Setters on the live program are broken invariants, except those that the
// sensor object, the sensor drivers and the RT5300 settings use on it.
TEST(PgmImage, ReadOnlyInstanceRefusesSetters) {
    WireConfigStandIns();
    struct Case {
        const char* name;
        std::function<bool(TPgmSettings&)> put;
        // One flag gives three expectations: the setter's result, whether the image changes, and
        // whether no assertion is raised. The sort methods return nothing, so their lambdas return
        // false to fit the refused case.
        bool allowed;
    } cases[] = {
        {"PutUnitPref", [](TPgmSettings& s) { return s.PutUnitPref(PARAM_LEVEL, UM_FT); }, false},
        {"PutLogChanSetupInfo", [](TPgmSettings& s) { auto c = Chan(1, 9, 20); return s.PutLogChanSetupInfo(0, c); }, false},
        {"PutChanAlarm", [](TPgmSettings& s) { auto a = Alarm(255); return s.PutChanAlarm(0, a); }, false},
        {"PutSysAlarm", [](TPgmSettings& s) { TPgmSettings::SysAlarmStruct a{1, 1}; return s.PutSysAlarm(0, a); }, false},
        {"PutFlowPdArg", [](TPgmSettings& s) { return s.PutFlowPdArg(0, 1, 3.0f); }, false},
        {"PutFlowPdType", [](TPgmSettings& s) { return s.PutFlowPdType(0, 5); }, false},
        {"PutKirVanPmr1Min", [](TPgmSettings& s) { return s.PutKirVanPmr1Min(0, 5.0f); }, false},
        {"PutAOIntChanSrc", [](TPgmSettings& s) { return s.PutAOIntChanSrc(0, 3); }, false},
        {"PutPacingInterval", [](TPgmSettings& s) { return s.PutPacingInterval(5.0f); }, false},
        {"SortLogChannels", [](TPgmSettings& s) { s.SortLogChannels(); return false; }, false},
        {"SortChanAlarms", [](TPgmSettings& s) { s.SortChanAlarms(); return false; }, false},
        {"SortSysAlarms", [](TPgmSettings& s) { s.SortSysAlarms(); return false; }, false},
        {"PutUnitSystem", [](TPgmSettings& s) { return s.PutUnitSystem(UNIT_SYS_METRIC); }, true},
        {"PutSensorTypeFromPortAssign", [](TPgmSettings& s) { return s.PutSensorTypeFromPortAssign(1, SENSOR_PH); }, true},
        {"PutSensorDiagIntvl", [](TPgmSettings& s) { return s.PutSensorDiagIntvl(1, 60); }, true},
        {"PutSensorDiagLogEndTime", [](TPgmSettings& s) { return s.PutSensorDiagLogEndTime(1, 99); }, true},
        {"PutBubbleRate", [](TPgmSettings& s) { return s.PutBubbleRate(1, 2); }, true},
        {"PutBubblerSediment", [](TPgmSettings& s) { return s.PutBubblerSediment(1, 2.0f); }, true},
    };
    for (const Case& c : cases) {
        // A fresh default program for each case keeps an allowed change from reaching the next
        // one. The allowed cases must therefore put values that differ from the defaults, or the
        // image comparison fails.
        TPgmSettings live(1);
        const std::vector<u8> before = Image(live);
        TAssertRecorder::Clear();
        const bool ok = c.put(live);
        EXPECT_EQ(ok, c.allowed) << c.name;
        EXPECT_EQ(TAssertRecorder::Count(), c.allowed ? 0u : 1u) << c.name;
        EXPECT_EQ(Image(live) != before, c.allowed) << c.name;
    }
}

TEST(PgmImage, FlowPortAssignmentAndDiagnostics) {
    TPgmSettings s(0);
    for (u32 p = 0; p < 4; ++p) {
        EXPECT_EQ(s.GetFlowVelSrc(p), p + 1);
        EXPECT_EQ(s.GetFlowPdType(p), 0);
        EXPECT_EQ(s.GetFlowPdArg(p, 0), 12.0f);
        EXPECT_EQ(s.GetSensorTypeFromPortAssign(p), 1u);
    }
    // 36 is the highest type accepted, and the refused 37 must leave it stored.
    EXPECT_TRUE(s.PutFlowPdType(3, 36));
    EXPECT_FALSE(s.PutFlowPdType(3, 37));
    EXPECT_EQ(s.GetFlowPdType(3), 36);
    EXPECT_TRUE(s.PutFlowPdArg(2, 4, -7.5f));
    // Argument 4 of port 2 lies at 1627 + 528 + 3 + 16 = 2174; index 5 would already reach into
    // the table, so it is refused.
    EXPECT_EQ(pgmtest::LeF32(s.PgmPtr() + 1627 + 264 * 2 + 3 + 16), -7.5f);
    EXPECT_FALSE(s.PutFlowPdArg(2, 5, 1.0f));
    EXPECT_TRUE(s.PutFlowVelSrc(1, 6));
    EXPECT_EQ(s.GetFlowTablePtr(1), s.PgmPtr() + 1627 + 264 + 23);

    // Five calls below use a value or index out of range, which gives the five assertions counted
    // at the end. Reading the velocity source back adds none.
    TAssertRecorder::Clear();
    EXPECT_FALSE(s.PutFlowVelSrc(1, 7));
    EXPECT_EQ(s.GetFlowVelSrc(1), 6);
    EXPECT_EQ(s.GetFlowPdArg(0, 5), 0.0f);
    EXPECT_EQ(s.GetFlowTablePtr(4), nullptr);
    EXPECT_EQ(s.GetSensorDiagIntvl(4), 0u);
    EXPECT_FALSE(s.PutSensorTypeFromPortAssign(4, SENSOR_PH));
    EXPECT_EQ(TAssertRecorder::Count(), 5u);

    // The type is stored with the port number, unchecked.
    s.Wr32(3022, 77);
    // Port 2's pair starts at 3006 + 8 * 2 = 3022. The 77 planted there must be replaced by the
    // port number, so the setter repairs the whole pair.
    EXPECT_TRUE(s.PutSensorTypeFromPortAssign(2, SENSOR_ULVEX));
    EXPECT_EQ(Le32(s.PgmPtr() + 3022), 2u);
    EXPECT_EQ(Le32(s.PgmPtr() + 3026), 8u);
    // 200 is no listed sensor type but is stored as given, so readers of the assignment must cope
    // with unknown types.
    EXPECT_TRUE(s.PutSensorTypeFromPortAssign(0, static_cast<SensorTypeT>(200)));
    EXPECT_EQ(s.GetSensorTypeFromPortAssign(0), 200u);
    s.RestoreSensorTypeFromPortAssign(0);
    EXPECT_EQ(s.GetSensorTypeFromPortAssign(0), 1u);

    // 10080 is the largest interval accepted; 10081 is refused and the old value stays.
    EXPECT_TRUE(s.PutSensorDiagIntvl(3, 10080));
    EXPECT_FALSE(s.PutSensorDiagIntvl(3, 10081));
    EXPECT_EQ(s.GetSensorDiagIntvl(3), 10080u);
    EXPECT_TRUE(s.PutSensorDiagLogEndTime(3, 0xFFFFFFFF));
    // 3038 + 24 + 4 = 3066, so this value fills the last four bytes under the CRC.
    EXPECT_EQ(Le32(s.PgmPtr() + 3038 + 24 + 4), 0xFFFFFFFFu);

    // A block restore resets one port only.
    s.PutFlowPdArg(1, 0, 3.0f);
    s.PutFlowPdArg(2, 0, 3.0f);
    // The table pointer is writable and leads straight into the image; 239 is the last table
    // index.
    s.GetFlowTablePtr(1)[239] = 9;
    s.RestoreFlow(1);
    // The default source is the port index plus one, so the 6 stored earlier returns to 2.
    EXPECT_EQ(s.GetFlowVelSrc(1), 2);
    EXPECT_EQ(s.GetFlowPdArg(1, 0), 12.0f);
    EXPECT_EQ(s.GetFlowTablePtr(1)[239], 0);
    EXPECT_EQ(s.GetFlowPdArg(2, 0), 3.0f);
}
