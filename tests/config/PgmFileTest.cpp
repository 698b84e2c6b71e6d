/*
 * Exercises the program file end to end: start-up load, pending writes, background erase, SetPgm,
 * and block reads and uploads over a link. Tests take a copy of the live program, edit it, then
 * hand it to SetPgm or pack it into a 3086-byte upload image. Results are read back from the live
 * program, the file on the test board, the drained signals and the recorded events. The live
 * program and the update flag are reached through static calls and so outlast a fixture, which is
 * why SetUp and TearDown restore the defaults.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Crc.h"
#include "ProcessFlags.h"
#include "ConfigLinks.h"
#include "UtilLinks.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TSettingsTest.h"
#include "ZpkSignals.h"

namespace {

const char* kFile = "/media/zpk/log/PgmSettings.bin";
typedef std::vector<u8> Bytes;

// Names of the destroy steps in the order they ran. It is shared by the recorders and emptied in
// SetUp, so a test sees its own steps.
std::vector<std::string> steps;
// Source of log channel 0 in the live program at the moment event 69 arrived. It lets a test tell
// whether the old or the new program was in place then.
u8 sourceAtEvent69 = 0;

void Step(const char* name) { steps.push_back(name); }
// Stands in for a real destroy step: Clear erases nothing and appends the name to the shared list.
// The pointer is kept as given, so the text must outlive the recorder, as a string literal does.
struct TStepRecorder : IDestroyStep {
    explicit TStepRecorder(const char* n) : name(n) {}
    void Clear() override { Step(name); }
    const char* name;
};
// Collects event ids for the tests. On event 69 it also looks into the live program from inside
// the call, because by the time SetPgm returns the new program is already in.
struct TRecordAll : IEventSink {
    void AddEvent(TEventIds::EventIdT id, char) override;
} recordAll;
void TRecordAll::AddEvent(TEventIds::EventIdT id, char) {
    TSettingsTest::Events().push_back(id);
    if (id == 69) {
        TPgmSettings::LogChanStruct ch;
        TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch);
        sourceAtEvent69 = ch.source;
    }
}

class PgmFile : public TSettingsTest {
protected:
    void SetUp() override {
        TSettingsTest::SetUp();
        eventSinkLinkG.Wire(&recordAll);
        // Order matters here. The defaults are restored, flagged and written by CheckFile first,
        // so that no write is left pending. The signals and events this causes are then thrown
        // away, and each test starts from a quiet state with the defaults both live and on file.
        TPgmFile::GetPgm()->RestoreDefaults();
        TPgmFile::SetUpdateFlag();
        m_pf.CheckFile();
        m_probe->Drain();
        Events().clear();
        steps.clear();
    }
    void TearDown() override {
        TPgmFile::GetPgm()->RestoreDefaults();
        TSettingsTest::TearDown();
    }
    // A writable copy of the live program.
    std::unique_ptr<TPgmSettings> Copy() {
        std::unique_ptr<TPgmSettings> p(new TPgmSettings(0));
        TPgmFile::CopyPgm(p.get());
        return p;
    }
    // Sets up channel 0 to log the supply voltage, the change these tests use as a destructive
    // one. It returns void because ASSERT_TRUE needs that; a failure leaves this helper but does
    // not stop the calling test.
    static void LogSupplyOnChannel0(TPgmSettings& p, u8 sensorType = SENSOR_LOGGER) {
        TPgmSettings::LogChanStruct ch{DATA_SRC_LOGGER, sensorType, PARAM_SUPPLY_VOLTAGE, 15, 15};
        ASSERT_TRUE(p.PutLogChanSetupInfo(0, ch));
    }
    // Builds the upload image: a 14-byte header, then the 3072-byte program, 3086 bytes or 1543
    // words in all. The id is refreshed before the copy because it sits in the last two bytes of
    // the program.
    Bytes Transfer(TPgmSettings& p) {
        Bytes t(3086);
        p.UpdatePgmID();
        std::memcpy(&t[14], p.PgmPtr(), 3072);
        t[0] = 23;
        TLeBytes::PutU16(&t[3], 134);
        t[5] = 2;
        TLeBytes::PutU32(&t[6], 3072);
        // The body CRC goes in before the header CRC, since the header CRC covers bytes 0 to 11
        // and so includes it. The body CRC covers 3070 bytes and leaves out the two id bytes at
        // the end.
        TLeBytes::PutU16(&t[10], Crc(0xFFFF, &t[14], 3070));
        TLeBytes::PutU16(&t[12], Crc(0xFFFF, &t[0], 12));
        return t;
    }
    // Uploads an image in packets of the given number of words and stops at the first refusal. The
    // result comes from the WriteFile calls alone, so a bad program has to be reported by a
    // packet, not by the close. The link is closed after a refusal too, which lets the next Send
    // open it.
    bool Send(const Bytes& t, u16 words, SlavePortT link = SLAVE_PORT_USB) {
        if (!m_pf.OpenFileForWrite(link, 1543)) return false;
        bool ok = true;
        Bytes b = t;
        for (u32 w = 0; w < 1543 && ok; w += words) {
            // Offsets and counts are in words, the buffer index in bytes. With 100-word packets
            // the last one starts at word 1500, byte 3000, and carries 43 words.
            const u16 n = static_cast<u16>(std::min<u32>(words, 1543 - w));
            ok = m_pf.WriteFile(link, w, n, &b[w * 2]);
        }
        m_pf.CloseFile(link, 0);
        return ok;
    }
    TPgmFile m_pf;
};

TEST_F(PgmFile, FreshStartAnnouncesAndWritesTheDefaults) {
    std::remove(m_board.Path(kFile).c_str());
    m_pf.FileStartup();
    // Start-up without a file announces the defaults at once but leaves the writing to the next
    // CheckFile.
    EXPECT_TRUE(TPgmFile::IsUpdatePending());
    EXPECT_EQ(std::vector<u16>{PGM_CHANGED_SIG}, m_probe->Drain());
    ASSERT_TRUE(m_pf.CheckFile());
    const std::string f = Read(kFile);
    ASSERT_EQ(3072u, f.size());
    const TPgmSettings defaults(0);
    EXPECT_EQ(0, std::memcmp(f.data(), defaults.PgmPtr(), 3072));
    EXPECT_EQ(Crc(0xFFFF, reinterpret_cast<const u8*>(f.data()), 3070), TLeBytes::GetU16(
                                                                            reinterpret_cast<const u8*>(f.data()) + 3070));
    // The braces make a list holding the single value 2, not a vector of two elements. Event 2 is
    // recorded when the file is written.
    EXPECT_EQ(std::vector<u32>{2}, Events());
    EXPECT_FALSE(TPgmFile::IsUpdatePending());
}

// A background erase runs in the upkeep after any pending write; the
// defaults it restores are written at the next one.
TEST_F(PgmFile, BackgroundEraseRunsInTheUpkeep) {
    auto metric = Copy();
    metric->PutUnitSystem(UNIT_SYS_METRIC);
    ASSERT_TRUE(TPgmFile::SetPgm(metric.get()));
    m_pf.EraseFileInBackground();
    EXPECT_EQ(1, m_pf.EraseFileInBackgroundStatus());
    Events().clear();
    ASSERT_TRUE(m_pf.CheckFile());
    EXPECT_EQ(0, m_pf.EraseFileInBackgroundStatus());
    EXPECT_EQ(std::vector<u32>{2}, Events());  // the metric program was written first
    EXPECT_EQ(UNIT_SYS_US, TPgmFile::GetPgm()->GetUnitSystem());
    // The erase leaves no content behind, while the defaults are already live and flagged. Until
    // the second CheckFile the file and the live program therefore differ.
    EXPECT_TRUE(Read(kFile).empty());
    EXPECT_TRUE(TPgmFile::IsUpdatePending());
    ASSERT_TRUE(m_pf.CheckFile());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(TPgmSettings(0).PgmPtr()), 3072), Read(kFile));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(PgmFile, StartupKeepsOnlyAValidFileOutsideAFirstStart) {
    auto metric = Copy();
    metric->PutUnitSystem(UNIT_SYS_METRIC);
    metric->UpdatePgmID();
    const std::string good(reinterpret_cast<const char*>(metric->PgmPtr()), 3072);
    std::string badId = good;
    // One flipped bit in the body with the stored id left alone, so the id no longer matches the
    // CRC of the first 3070 bytes.
    badId[100] ^= 1;
    // The size must be exactly 3072 bytes, so one byte less and one byte more are both tried. The
    // first-start row uses the valid file, which shows that the flag alone is enough to discard
    // it.
    struct Case {
        const char* name;
        std::string file;
        u8 firstStart;
        bool kept;
    } cases[] = {{"valid", good, 0, true},
                 {"first start", good, 1, false},
                 {"3071 bytes", good.substr(0, 3071), 0, false},
                 {"3073 bytes", good + "x", 0, false},
                 {"stale id", badId, 0, false}};
    for (const auto& c : cases) {
        m_board.WriteFile(kFile, c.file);
        isFirstTimeG = c.firstStart;
        m_pf.FileStartup();
        isFirstTimeG = 0;
        EXPECT_EQ(c.kept ? UNIT_SYS_METRIC : UNIT_SYS_US, TPgmFile::GetPgm()->GetUnitSystem()) << c.name;
        EXPECT_EQ(!c.kept, TPgmFile::IsUpdatePending()) << c.name;
        // For a kept file nothing is pending and the file stays as it was. For a discarded one
        // this call overwrites it with the defaults.
        m_pf.CheckFile();
        EXPECT_EQ(c.kept ? good : std::string(reinterpret_cast<const char*>(TPgmSettings(0).PgmPtr()), 3072),
                  Read(kFile))
            << c.name;
    }
}

TEST_F(PgmFile, SetPgmVerifiesDestroysAndAnnounces) {
    // Each step records its name.
    TStepRecorder now("now"), dlog("dlog"), rtot("rtot"), asr("asr"), alog("alog"), intvl("intvl");
    destroyStepLinkG[IDestroyStep::DESTROY_DATA_LOG_NOW].Wire(&now);
    destroyStepLinkG[IDestroyStep::DESTROY_DATA_LOG_ERASE].Wire(&dlog);
    destroyStepLinkG[IDestroyStep::DESTROY_RESETTABLE_TOTALS].Wire(&rtot);
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_STATUS].Wire(&asr);
    destroyStepLinkG[IDestroyStep::DESTROY_ALARM_LOG_ERASE].Wire(&alog);
    destroyStepLinkG[IDestroyStep::DESTROY_LOG_INTERVAL].Wire(&intvl);

    // A copy of the live program changes nothing.
    auto same = Copy();
    EXPECT_TRUE(TPgmFile::SetPgm(same.get()));
    EXPECT_TRUE(m_probe->Drain().empty());
    EXPECT_FALSE(TPgmFile::IsUpdatePending());

    // An invalid program is refused before anything is cleared.
    auto invalid = Copy();
    LogSupplyOnChannel0(*invalid);
    // The byte is written raw because the aim is a program that fails verification in SetPgm, not
    // in a setter.
    invalid->Wr8(TPgmSettings::OFF_LOG_CHAN, 7);  // source 7
    EXPECT_FALSE(TPgmFile::SetPgm(invalid.get()));
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(Events().empty());

    // A non-destructive change is announced and written later.
    auto metric = Copy();
    metric->PutUnitSystem(UNIT_SYS_METRIC);
    EXPECT_TRUE(TPgmFile::SetPgm(metric.get()));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(std::vector<u16>{PGM_CHANGED_SIG}, m_probe->Drain());
    EXPECT_TRUE(TPgmFile::IsUpdatePending());

    // A destructive one clears first, event 69 last, before the new program is in.
    auto logged = Copy();
    LogSupplyOnChannel0(*logged);
    EXPECT_TRUE(TPgmFile::SetPgm(logged.get()));
    EXPECT_EQ((std::vector<std::string>{"now", "dlog", "rtot", "asr", "alog", "intvl"}), steps);
    EXPECT_EQ(std::vector<u32>{69}, Events());
    EXPECT_EQ(DATA_SRC_NONE, sourceAtEvent69);
    TPgmSettings::LogChanStruct ch;
    EXPECT_TRUE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch));
    EXPECT_EQ(DATA_SRC_LOGGER, ch.source);
    // One signal here, although channel 0 gets a sensor. The same change sent as an upload also
    // raises SENSOR_CONFIG_CHANGED_SIG, as the transfer test expects.
    EXPECT_EQ(std::vector<u16>{PGM_CHANGED_SIG}, m_probe->Drain());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(PgmFile, ReadGivesTheHeaderThenTheLiveImage) {
    const u8* image = TPgmFile::GetPgm()->PgmPtr();
    u8 part[8];
    // Reads count in bytes. These eight straddle the border at 14: body CRC, header CRC, then the
    // first four bytes of the program. They are read before the start of the header, so a read
    // must not depend on an earlier one at offset 0.
    ASSERT_TRUE(m_pf.ReadFile(SLAVE_PORT_RS485, 10, 8, part));
    u8 hdr[14];
    ASSERT_TRUE(m_pf.ReadFile(SLAVE_PORT_RS485, 0, 14, hdr));
    EXPECT_EQ(Crc(0xFFFF, image, 3070), TLeBytes::GetU16(part));
    EXPECT_EQ(Crc(0xFFFF, hdr, 12), TLeBytes::GetU16(part + 2));
    EXPECT_EQ(0, std::memcmp(part + 4, image, 4));
    // Multi-byte fields are little-endian: 134 is stored as 134, 0 and the length 3072 as 0, 12,
    // 0, 0.
    const u8 fixed[10] = {23, 0, 0, 134, 0, 2, 0, 12, 0, 0};
    EXPECT_EQ(0, std::memcmp(hdr, fixed, 10));
    EXPECT_EQ(1543u, m_pf.GetFileSize(SLAVE_PORT_RS485));
    u8 last[2];
    // Bytes 3084 and 3085 are the last two of the image. Starting one byte later would run to 3087
    // and is refused with an assert, while GetFileSize gives the same size as 1543 words.
    EXPECT_TRUE(m_pf.ReadFile(SLAVE_PORT_RS485, 3084, 2, last));
    EXPECT_EQ(0u, TAssertRecorder::Count());
    EXPECT_FALSE(m_pf.ReadFile(SLAVE_PORT_RS485, 3085, 2, last));
    EXPECT_TRUE(TAssertRecorder::Has("'TPgmFile'"));
}

TEST_F(PgmFile, RefusedWriteOpenLeavesTheLinkFree) {
    // One word short of the full image. The refusal must not leave the link marked as busy, or the
    // correct open that follows would fail.
    EXPECT_FALSE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1542));
    EXPECT_FALSE(m_pf.HasInbound(SLAVE_PORT_RS485));
    ASSERT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1543));
    EXPECT_FALSE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1543));  // one transfer per link
    EXPECT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_USB, 1543));
    m_pf.CloseFile(SLAVE_PORT_RS485, 1);
    EXPECT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1543));
}

TEST_F(PgmFile, TransferAppliesAVerifiedProgram) {
    auto p = Copy();
    LogSupplyOnChannel0(*p, SENSOR_LOGGER);
    const Bytes good = Transfer(*p);
    // Where the version or length is spoiled, the header CRC is computed again, so the refusal
    // cannot come from a CRC mismatch in the header. A first packet of 13 words is 26 bytes and is
    // refused although the 14-byte header fits in it; 14 words are accepted further down.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        u16 words;
    } refused[] = {
        {"header CRC", [](Bytes& b) { b[12] ^= 1; }, 100},
        {"body version 1", [](Bytes& b) { b[5] = 1; TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }, 100},
        {"body length", [](Bytes& b) { TLeBytes::PutU32(&b[6], 3070); TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12)); }, 100},
        {"body CRC", [](Bytes& b) { b[14 + 2000] ^= 1; }, 100},
        {"first packet of 13 words", [](Bytes&) {}, 13},
        {"invalid program", [](Bytes& b) {
             b[14 + TPgmSettings::OFF_LOG_CHAN] = 7;
             TLeBytes::PutU16(&b[10], Crc(0xFFFF, &b[14], 3070));
             TLeBytes::PutU16(&b[12], Crc(0xFFFF, &b[0], 12));
         }, 100},
    };
    for (const auto& c : refused) {
        Bytes t = good;
        c.spoil(t);
        EXPECT_FALSE(Send(t, c.words)) << c.name;
        EXPECT_EQ(UNIT_SYS_US, TPgmFile::GetPgm()->GetUnitSystem()) << c.name;
        TPgmSettings::LogChanStruct ch;
        EXPECT_FALSE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch)) << c.name;
    }
    EXPECT_TRUE(m_probe->Drain().empty());
    EXPECT_TRUE(Events().empty());
    // A later packet may not reach into the header.
    ASSERT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_USB, 1543));
    Bytes t = good;
    ASSERT_TRUE(m_pf.WriteFile(SLAVE_PORT_USB, 0, 14, t.data()));
    // Word 6 is byte 12, inside the 14-byte header that has already been accepted.
    EXPECT_FALSE(m_pf.WriteFile(SLAVE_PORT_USB, 6, 10, &t[12]));
    m_pf.CloseFile(SLAVE_PORT_USB, 0);

    // The good one: destructive, and a channel's sensor type changed.
    EXPECT_TRUE(Send(good, 97));
    TPgmSettings::LogChanStruct ch;
    EXPECT_TRUE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch));
    EXPECT_EQ(std::vector<u32>{69}, Events());
    EXPECT_EQ((std::vector<u16>{PGM_CHANGED_SIG, SENSOR_CONFIG_CHANGED_SIG}), m_probe->Drain());
    // The same program again, in one packet: nothing happens.
    EXPECT_TRUE(Send(good, 1543));
    EXPECT_TRUE(m_probe->Drain().empty());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// An upload is judged by its header first: packets of an upload whose
// header never arrived, or was refused, are never kept or checked.
TEST_F(PgmFile, NoPacketIsKeptWithoutAnAcceptedHeader) {
    auto p = Copy();
    LogSupplyOnChannel0(*p, SENSOR_LOGGER);
    const Bytes good = Transfer(*p);
    Bytes badHeader = good;
    badHeader[12] ^= 1;
    struct Case {
        const char* name;
        const Bytes* first;  // the packet at offset 0, or none
    } cases[] = {{"no header", nullptr}, {"refused header", &badHeader}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1543)) << c.name;
        Bytes t = good;
        if (c.first != nullptr) {
            Bytes f = *c.first;
            EXPECT_FALSE(m_pf.WriteFile(SLAVE_PORT_RS485, 0, 100, f.data())) << c.name;
        }
        // The last packet alone (bytes 3000 to 3085) and then the body.
        EXPECT_FALSE(m_pf.WriteFile(SLAVE_PORT_RS485, 1500, 43, &t[3000])) << c.name;
        for (u32 w = 100; w < 1543; w += 100) {
            const u16 n = static_cast<u16>(std::min<u32>(100, 1543 - w));
            EXPECT_FALSE(m_pf.WriteFile(SLAVE_PORT_RS485, w, n, &t[w * 2])) << c.name << " " << w;
        }
        // The link stays open through all the refusals, so it has to be closed before the next
        // case can open it.
        m_pf.CloseFile(SLAVE_PORT_RS485, 0);
        TPgmSettings::LogChanStruct ch;
        EXPECT_FALSE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch)) << c.name;
    }
    // A refused header on one link leaves another link's upload whole.
    ASSERT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_USB, 1543));
    ASSERT_TRUE(m_pf.OpenFileForWrite(SLAVE_PORT_RS485, 1543));
    Bytes t = good;
    // The USB upload is split at word 1000, byte 2000, with the refused RS485 packet in between.
    // The remaining 543 words must still complete it, so the upload state has to be kept per link.
    ASSERT_TRUE(m_pf.WriteFile(SLAVE_PORT_USB, 0, 1000, t.data()));
    EXPECT_FALSE(m_pf.WriteFile(SLAVE_PORT_RS485, 0, 100, badHeader.data()));
    EXPECT_TRUE(m_pf.WriteFile(SLAVE_PORT_USB, 1000, 543, &t[2000]));
    m_pf.CloseFile(SLAVE_PORT_USB, 0);
    m_pf.CloseFile(SLAVE_PORT_RS485, 0);
    TPgmSettings::LogChanStruct ch;
    EXPECT_TRUE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, ch));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(PgmFile, DirectWritesToTheLiveProgramReachTheFileWithAFreshId) {
    ASSERT_TRUE(TPgmFile::GetPgm()->PutSensorTypeFromPortAssign(0, SENSOR_ULVEX));
    // The setter changed the live program without going through SetPgm, so the test raises the
    // flag itself to have CheckFile write it.
    TPgmFile::SetUpdateFlag();
    ASSERT_TRUE(m_pf.CheckFile());
    const std::string f = Read(kFile);
    ASSERT_EQ(3072u, f.size());
    const u8* b = reinterpret_cast<const u8*>(f.data());
    EXPECT_EQ(Crc(0xFFFF, b, 3070), TLeBytes::GetU16(b + 3070));
    // All 3072 bytes are compared, id included, so the fresh id must be in the live program as
    // well as in the file.
    EXPECT_EQ(0, std::memcmp(b, TPgmFile::GetPgm()->PgmPtr(), 3072));
}

}  // namespace
