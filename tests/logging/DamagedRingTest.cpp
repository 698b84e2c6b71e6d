// A ring file damaged while the unit was off: brought back to its size, its
// impossible records skipped and counted, the staged records never lost, and
// never an assertion.
#include <filesystem>
#include <functional>

#include "Crc.h"
#include "TFileDamage.h"
#include "TLeBytes.h"
#include "TLogTestBoard.h"

namespace {

constexpr u32 kRec = TEventMgr::kRecordSize;
const char* const kElog = "Elog.bin";

// 100 events: 64 records in the file, 36 of another id staged (the first
// start logs no erase event: the log is not started yet). Staged records
// equal to the file's last ones would read as already moved.
constexpr u32 kInFile = 64;
constexpr u32 kStaged = 36;

}  // namespace

TEST_F(TLogTest, DamagedRingFileKeepsWhatSurvivedAndTheStage) {
    typedef TFileDamage D;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        u32 good;     // records read back after the restart
        u32 damaged;  // records counted as damaged
        bool erasedBeyond;  // the ring past the records reads as erased flash
    };
    const auto apply = [](D::DamageT d, long at = -1) {
        return [d, at](const std::string& path) { D::Apply(path, d, 7, at); };
    };
    const Case cases[] = {
        // Recreated: the stage and the erase event go into it.
        {"missing", apply(D::DAMAGE_MISSING), kStaged, 0, true},
        {"empty", apply(D::DAMAGE_EMPTY), kStaged, kInFile, true},
        {"cut to half", apply(D::DAMAGE_CUT), kInFile + kStaged, 0, true},
        {"longer", apply(D::DAMAGE_LONGER), kInFile + kStaged, 0, true},
        {"random bytes", apply(D::DAMAGE_RANDOM), kStaged, kInFile, false},
        {"one byte of a record flipped", apply(D::DAMAGE_FLIPPED, 5 * kRec + 20), kInFile + kStaged - 1, 1, true},
        {"a whole record with an id above the catalogue",
         [](const std::string& path) {
             std::FILE* f = std::fopen(path.c_str(), "rb+");
             u8 rec[kRec];
             ASSERT_EQ(1u, std::fread(rec, kRec, 1, f));
             TLeBytes::PutU16(rec + 6, 0x7000);
             TLeBytes::PutU16(rec + 62, Crc(0xFFFF, rec, 62));
             std::fseek(f, 0, SEEK_SET);
             std::fwrite(rec, kRec, 1, f);
             std::fclose(f);
         },
         kInFile + kStaged - 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempBoard board;
        ASSERT_TRUE(sramG.Init());
        TAssertRecorder::Clear();
        {
            auto log = StartEventLog();
            AddEvents(*log, kInFile);
            AddEvents(*log, kStaged, TEventMgr::EVT_DATA_SPIKE);
            ASSERT_EQ(kInFile * kRec, log->Info().Used(0));
        }
        c.damage(LogFile(kElog));
        auto log = StartEventLog();
        EXPECT_TRUE(log->IsStarted());
        EXPECT_EQ(TEventLog::kRingSize, std::filesystem::file_size(LogFile(kElog)));
        std::vector<u8> buf(256 * kRec);
        EXPECT_EQ(c.good, log->ReadRecords(TEventMgr::EVT_ALL, buf.data(), u32(buf.size())));
        EXPECT_EQ(c.damaged, log->DamagedRecords());
        EXPECT_EQ(c.good + c.damaged, log->Info().Used(0) / kRec);
        EXPECT_EQ(c.good, u32(log->GetEvtOccurance(TEventMgr::EVT_SENSOR_TIMEOUT) +
                              log->GetEvtOccurance(TEventMgr::EVT_DATA_SPIKE)));
        EXPECT_EQ(kStaged, log->GetEvtOccurance(TEventMgr::EVT_DATA_SPIKE));
        // Beyond what the log holds the ring reads as erased flash.
        const u32 end = log->Info().ringStart + log->Info().Used(0);
        if (c.erasedBeyond) {
            for (u8 b : LogBytes(kElog, end, TEventLog::kRingSize - end)) ASSERT_EQ(0xFF, b);
        }
        EXPECT_EQ(0u, TAssertRecorder::Count());
    }
}
