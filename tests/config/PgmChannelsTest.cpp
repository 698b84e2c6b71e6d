/*
 * Checks the log channel, channel alarm and system alarm tables of TPgmSettings by putting records
 * into slots and reading them back through getters, counts and the raw image. The tables depend on
 * one another: an alarm is accepted only for a channel in use, so the tests set channels first,
 * and SortLogChannels renumbers channels and has to carry alarms and analog output sources along.
 * A source or id of 255 frees a slot; counting stops at a free slot, and sorting closes the gaps.
 */
#include <gtest/gtest.h>

#include "PgmTestUtil.h"
#include "TAssertRecorder.h"

using namespace pgmtest;

TEST(PgmChannels, LogChannelValidation) {
    struct Case {
        TPgmSettings::LogChanStruct chan;
        bool ok;
    } cases[] = {
        {Chan(1, 9, 20), true},    // port 1, pH, pH
        {Chan(1, 9, 4), false},    // pH carries no level
        {Chan(0, 4, 4), false},    // the logger source carries only the logger
        {Chan(0, 3, 25), true},    // internal analog input
        {Chan(0, 3, 4), false},
        {Chan(5, 10, 24), true},   // module analog input 2
        {Chan(5, 10, 25), false},
        {Chan(4, 11, 2), true},    // port 4, RT5300 flow
        {Chan(2, 10, 23), false},  // the module is not on a port
        {Chan(3, 2, 0), false},    // a port state is no sensor
    };
    // Source, sensor type and parameter have to fit together. A refused record leaves the slot
    // free, and the getter then returns false but still fills the record, with 255 as its source.
    for (const Case& c : cases) {
        TPgmSettings s(0);
        auto chan = c.chan;
        EXPECT_EQ(s.PutLogChanSetupInfo(5, chan), c.ok) << int(chan.source) << "/" << int(chan.sensorType) << "/"
                                                        << int(chan.param);
        TPgmSettings::LogChanStruct got;
        EXPECT_EQ(s.GetLogChanSetupInfo(5, got), c.ok);
        EXPECT_EQ(got.source, c.ok ? chan.source : 255);
    }
    // 60 must be a multiple of the interval, so 20 passes while 7, 0 and 61 do not. Each of the
    // two interval fields is tried in turn with the other at a valid 15. The test for 0 also keeps
    // the modulo from dividing by zero.
    for (u8 intvl = 0; intvl <= 61; ++intvl) {
        const bool divides = intvl != 0 && 60 % intvl == 0;
        for (int which = 0; which < 2; ++which) {
            TPgmSettings s(0);
            auto chan = which ? Chan(1, 4, 5, 15, intvl) : Chan(1, 4, 5, intvl, 15);
            EXPECT_EQ(s.PutLogChanSetupInfo(0, chan), divides) << "interval " << int(intvl);
        }
    }
    // Freeing writes the free pattern whatever else the record holds.
    TPgmSettings s(0);
    auto used = Chan(1, 4, 5);
    ASSERT_TRUE(s.PutLogChanSetupInfo(15, used));
    auto freed = Chan(255, 9, 9, 0, 0);
    EXPECT_TRUE(s.PutLogChanSetupInfo(15, freed));
    // Slot 15 starts at 27 + 15 * 5 = 102. The sensor type 9, parameter 9 and zero intervals
    // passed in are replaced by 1, 0, 15 and 15.
    EXPECT_EQ(std::vector<u8>(s.PgmPtr() + 102, s.PgmPtr() + 107), (std::vector<u8>{255, 1, 0, 15, 15}));

    // Four misuses, four assertions: a source of 6, an index of 16 for setter and getter, and a
    // null buffer.
    TAssertRecorder::Clear();
    auto badSrc = Chan(6, 4, 4);
    EXPECT_FALSE(s.PutLogChanSetupInfo(0, badSrc));
    EXPECT_FALSE(s.PutLogChanSetupInfo(16, used));
    TPgmSettings::LogChanStruct out;
    EXPECT_FALSE(s.GetLogChanSetupInfo(16, out));
    s.CopyLogChannels(nullptr);
    EXPECT_EQ(TAssertRecorder::Count(), 4u);
}

TEST(PgmChannels, CountsStopAtTheFirstFreeEntry) {
    TPgmSettings s(0);
    auto a = Chan(1, 4, 4), b = Chan(2, 4, 5), c = Chan(1, 4, 2);
    // Slot 1 stays empty, so the count ends after slot 0. The sort moves b down to slot 1, and c
    // then goes into slot 2 without another sort, which is why a port 1 record follows port 2
    // below.
    s.PutLogChanSetupInfo(0, a);
    s.PutLogChanSetupInfo(2, b);
    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_ALL), 1u);
    s.SortLogChannels();
    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_ALL), 2u);
    s.PutLogChanSetupInfo(2, c);
    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_PORT1), 2u);
    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_PORT2), 1u);
    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_LOGGER), 0u);

    TPgmSettings::LogChanStruct all[16];
    s.CopyLogChannels(all);
    EXPECT_EQ(all[1].source, 2);
    EXPECT_EQ(all[2].param, 2);
    EXPECT_EQ(all[3].source, 255);

    auto al0 = Alarm(0), al1 = Alarm(1), al2 = Alarm(2);
    s.PutChanAlarm(0, al0);
    s.PutChanAlarm(1, al1);
    // This alarm belongs to channel 2, which is on port 1, but it lies behind the free slot 2 and
    // is not counted; port 1 therefore has one alarm and not two.
    s.PutChanAlarm(3, al2);
    EXPECT_EQ(s.GetNumChannelAlarms(DATA_SRC_ALL), 2u);
    EXPECT_EQ(s.GetNumChannelAlarms(DATA_SRC_PORT1), 1u);
    EXPECT_EQ(s.GetNumChannelAlarms(DATA_SRC_PORT2), 1u);
    TPgmSettings::SysAlarmStruct sa{3, 7};
    s.PutSysAlarm(0, sa);
    s.PutSysAlarm(2, sa);
    EXPECT_EQ(s.GetNumSystemAlarms(), 1u);
}

// Sorting keeps every reference on its channel: the alarms and the sources
// of the analog outputs of both boards follow the records they name.
TEST(PgmChannels, SortCarriesReferencesAlong) {
    TPgmSettings s(0);
    // The sort goes by source and, within port 3, by parameter: c3 moves from 3 to 0, c0 from 0 to
    // 3, and c1 and c2 keep their places. A reference to 3 must become 0, and a reference to 0
    // must become 3.
    auto c0 = Chan(3, 4, 6), c1 = Chan(3, 4, 4), c2 = Chan(3, 4, 5), c3 = Chan(0, 3, 0);
    s.PutLogChanSetupInfo(0, c0);
    s.PutLogChanSetupInfo(1, c1);
    s.PutLogChanSetupInfo(2, c2);
    s.PutLogChanSetupInfo(3, c3);
    auto onThree = Alarm(3, 1, 11.0f), onZero = Alarm(0, 2, 22.0f), onOne = Alarm(1, 0, 33.0f);
    s.PutChanAlarm(0, onZero);
    s.PutChanAlarm(1, onThree);
    s.PutChanAlarm(2, onOne);
    s.PutAOIntChanEn(0, 1);
    s.PutAOIntChanSrc(0, 3);
    s.PutAOChanEn(2, 1);
    s.PutAOChanSrc(2, 0);
    s.PutAOIntChanEn(1, 1);
    s.PutAOIntChanSrc(1, 9);  // a free channel: not moved
    s.PutAOChanEn(0, 1);
    s.Wr8(2713 + 1, 20);      // a received program may name no channel at all

    s.SortLogChannels();

    TPgmSettings::LogChanStruct got;
    const u8 params[4] = {0, 4, 5, 6};
    for (u8 c = 0; c < 4; ++c) {
        ASSERT_TRUE(s.GetLogChanSetupInfo(c, got));
        EXPECT_EQ(got.param, params[c]) << int(c);
    }
    EXPECT_EQ(s.GetAOIntChanSrc(0), 0);
    EXPECT_EQ(s.GetAOIntChanEn(0), 1);
    EXPECT_EQ(s.GetAOChanSrc(2), 3);
    EXPECT_EQ(s.GetAOIntChanSrc(1), 9);
    EXPECT_EQ(s.GetAOChanEn(0), 0);  // disabled: its source is above 15

    // The alarms moved with their channels and were sorted by channel.
    TPgmSettings::ChanAlarmStruct a;
    struct Want {
        u8 chan;
        f32 trigger;
    } want[] = {{0, 11.0f}, {1, 33.0f}, {3, 22.0f}};
    for (u8 i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.GetChanAlarm(i, a));
        EXPECT_EQ(a.logChan, want[i].chan);
        // The unary plus passes a value, as the macro would otherwise bind a reference to the
        // struct member.
        EXPECT_EQ(+a.trigger, want[i].trigger);
    }
    EXPECT_FALSE(s.GetChanAlarm(3, a));
}

TEST(PgmChannels, FreeingAChannelClearsItsAlarms) {
    TPgmSettings s(0);
    for (u8 c = 0; c < 3; ++c) {
        auto ch = Chan(1, 7, static_cast<u8>(c == 0 ? 2 : c == 1 ? 4 : 5));
        ASSERT_TRUE(s.PutLogChanSetupInfo(c, ch));
        auto al = Alarm(c, 2, 100.0f + c);
        ASSERT_TRUE(s.PutChanAlarm(c, al));
    }
    // Channel 1 now has two alarms, in slots 1 and 3, and slot 4 is about to name channel 20. None
    // of the three may survive the freeing and the sort.
    auto extra = Alarm(1, 3, 200.0f);
    s.PutChanAlarm(3, extra);
    s.Wr8(107 + 16 * 4, 20);  // a received program may name no channel at all
    auto freed = Chan(255, 1, 0);
    s.PutLogChanSetupInfo(1, freed);
    s.SortLogChannels();

    EXPECT_EQ(s.GetNumLogChannels(DATA_SRC_ALL), 2u);
    EXPECT_EQ(s.GetNumChannelAlarms(DATA_SRC_ALL), 2u);
    TPgmSettings::ChanAlarmStruct a;
    ASSERT_TRUE(s.GetChanAlarm(0, a));
    EXPECT_EQ(a.logChan, 0);
    EXPECT_EQ(+a.trigger, 100.0f);
    ASSERT_TRUE(s.GetChanAlarm(1, a));
    EXPECT_EQ(a.logChan, 1);  // the alarm of old channel 2
    EXPECT_EQ(+a.trigger, 102.0f);
    // The slots given up hold defaults again, a rate period of 60 and type 0, and not remains of
    // the alarms that moved.
    for (u8 i = 2; i < 32; ++i) {
        ASSERT_FALSE(s.GetChanAlarm(i, a));
        EXPECT_EQ(+a.ratePeriod, 60);
        EXPECT_EQ(a.type, 0);
    }
}

TEST(PgmChannels, ChannelAlarmValidation) {
    struct Case {
        TPgmSettings::ChanAlarmStruct alarm;
        bool ok;
    } cases[] = {
        {Alarm(0), true},          {Alarm(1), false},           // channel 1 is free
        {Alarm(16), false},        {Alarm(0, 4), true},         {Alarm(0, 5), false},
        {Alarm(0, 2, 1, 1), true}, {Alarm(0, 2, 1, 1440), true}, {Alarm(0, 2, 1, 0), false},
        {Alarm(0, 2, 1, 1441), false}, {Alarm(0, 2, 1, 60, 19), true}, {Alarm(0, 2, 1, 60, 20), false},
    };
    // Just channel 0 is in use here. The rows sit on the edges of the limits: types up to 4,
    // actions up to 19 and, for type 2, rate periods from 1 to 1440.
    for (const Case& c : cases) {
        TPgmSettings s(0);
        auto ch = Chan(1, 8, 8);
        s.PutLogChanSetupInfo(0, ch);
        auto alarm = c.alarm;
        EXPECT_EQ(s.PutChanAlarm(4, alarm), c.ok) << int(alarm.logChan) << " " << int(alarm.type) << " "
                                                  << alarm.ratePeriod << " " << alarm.action;
        TPgmSettings::ChanAlarmStruct got;
        EXPECT_EQ(s.GetChanAlarm(4, got), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::memcmp(&got, &alarm, sizeof(got)), 0);
            // Slot 4 begins 4 * 16 = 64 bytes into the table; the trigger lies at byte 2 of the
            // record and the action at byte 12.
            EXPECT_EQ(LeF32(s.PgmPtr() + 107 + 64 + 2), +alarm.trigger);
            EXPECT_EQ(Le32(s.PgmPtr() + 107 + 64 + 12), +alarm.action);
        }
    }
}

TEST(PgmChannels, SystemAlarmsAndAlarmSorting) {
    TPgmSettings s(0);
    struct Case {
        u8 id;
        u32 action;
        bool ok;
    } cases[] = {{0, 0, true}, {8, 19, true}, {9, 0, false}, {3, 20, false}, {255, 7, true}};
    // The rows share slot 1, so the last one clears what id 8 with action 19 left there; its own
    // action of 7 is not kept.
    for (const Case& c : cases) {
        TPgmSettings::SysAlarmStruct a{c.id, c.action};
        EXPECT_EQ(s.PutSysAlarm(1, a), c.ok) << int(c.id) << " " << c.action;
    }
    TPgmSettings::SysAlarmStruct got;
    EXPECT_FALSE(s.GetSysAlarm(1, got));  // cleared by id 255
    EXPECT_EQ(+got.action, 0u);

    // The 255 leaves slot 1 free. Sorting closes that gap and keeps both records with id 2.
    const u8 ids[] = {7, 255, 2, 5, 2};
    for (u8 i = 0; i < 5; ++i) {
        TPgmSettings::SysAlarmStruct a{ids[i], static_cast<u32>(i + 1)};
        s.PutSysAlarm(i, a);
    }
    s.SortSysAlarms();
    const u8 sorted[] = {2, 2, 5, 7};
    for (u8 i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.GetSysAlarm(i, got));
        EXPECT_EQ(got.id, sorted[i]);
    }
    EXPECT_EQ(s.GetNumSystemAlarms(), 4u);

    for (u8 c = 0; c < 2; ++c) {
        auto ch = Chan(2, 5, 15);
        s.PutLogChanSetupInfo(c, ch);
    }
    // The order is by channel and then by type: (1,3), (0,2), (1,0), (0,0) in slots 0, 2, 4 and 6
    // become (0,0), (0,2), (1,0), (1,3) in slots 0 to 3.
    const u8 chans[] = {1, 0, 1, 0};
    const u8 types[] = {3, 2, 0, 0};
    for (u8 i = 0; i < 4; ++i) {
        auto a = Alarm(chans[i], types[i]);
        s.PutChanAlarm(static_cast<u8>(i * 2), a);  // with unused slots between
    }
    s.SortChanAlarms();
    TPgmSettings::ChanAlarmStruct a;
    const u8 wantChan[] = {0, 0, 1, 1}, wantType[] = {0, 2, 0, 3};
    for (u8 i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.GetChanAlarm(i, a));
        EXPECT_EQ(a.logChan, wantChan[i]);
        EXPECT_EQ(a.type, wantType[i]);
    }
    EXPECT_EQ(s.GetNumChannelAlarms(DATA_SRC_ALL), 4u);

    // 32 is the first index past the end of either alarm table.
    TAssertRecorder::Clear();
    EXPECT_FALSE(s.GetChanAlarm(32, a));
    EXPECT_FALSE(s.GetSysAlarm(32, got));
    EXPECT_FALSE(s.PutChanAlarm(32, a));
    EXPECT_FALSE(s.PutSysAlarm(32, got));
    EXPECT_EQ(TAssertRecorder::Count(), 4u);
}
