/*
 * These tests run exports, imports and a port test against a folder in the temporary board that
 * plays the part of the USB drive. An operation advances one step per call and returns a running
 * status until it ends; the tests either loop over it themselves or let TUSBHostFileSysFsm step it
 * from ticks and queued events. Logger files pass through the transfer registers of port 1, which
 * is reserved meanwhile and must be closed and free after success and failure alike. The port test
 * runs beside the caller and shares the drive's mount with the operations, so the mount lasts
 * until the last user is done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "Crc.h"
#include "LoggingLinks.h"
#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "TEventLog.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "TUSBHostFileSys.h"
#include "TUSBHostFileSysFsm.h"
#include "TWait.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"

namespace fs = std::filesystem;

namespace {

// With a time offset of 0 this moment reads 2023-11-14 22:13:20, which the data export tests
// expect as the folder name 20231114_221320.
constexpr time_t kStart = 1700000000;

class UsbDrive : public ::testing::Test {
protected:
    // The transfer registers are initialised once the file system below them is running. The drive
    // goes in last, so the tests begin with it present.
    void SetUp() override {
        ASSERT_TRUE(TLogBoardStart::Start(kStart));
        TFileSystem::Reset();
        TFileSystem::Update();
        TFileSystem::InitStringTable(0);
        TFileTransfer::Init();
        // Shown time = the clock's local time, for the folder names.
        ASSERT_TRUE(genSettingsG.PutTimeOffsetSecs(0));
        Insert();
    }
    // Transfers and settings are shared between tests, so a file left open or a changed program
    // would reach the next one.
    void TearDown() override {
        TFileSystem::ForceCloseFilesForModbusMaster();
        TPgmFile::GetPgm()->RestoreDefaults();
        TSysClock::Release();
    }
    // An empty file at the device path counts as an inserted drive, and removing it is how a test
    // pulls the drive.
    void Insert() { m_board.WriteFile("/dev/sda1", ""); }
    // The path at which the drive's content appears in the temporary board; the argument starts
    // with a slash, and an empty one gives the drive's top folder.
    std::string Drive(const std::string& rel) const { return m_board.Root() + "/board/usb_drive" + rel; }
    std::string Slot(u32 n) const { return Drive("/QM4820/Settings/Sett" + std::to_string(n)); }
    // A missing file and an empty one both give an empty string, so callers that care check a size
    // or known content.
    static std::string Read(const std::string& path) {
        std::string s;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    }
    // Missing parent folders are made and an existing file is replaced. The assertion leaves this
    // helper only, not the test that called it.
    static void Write(const std::string& path, const std::string& content) {
        fs::create_directories(fs::path(path).parent_path());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f) << path;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // Steps an operation until it reports something other than running;
    // returns that status and how many steps it took.
    static u32 Run(TUSBHostFileSys& fs, u32 (TUSBHostFileSys::*op)(), u32 running, u32* steps = nullptr) {
        u32 n = 0, status;
        // The count grows only while the operation is running. The limit of 100000 keeps a stuck
        // operation from hanging the test: the running status is then returned and fails the
        // caller's expectation.
        while ((status = (fs.*op)()) == running && ++n < 100000) {
        }
        // The step that ended the operation is not in n: an operation done on its third call
        // leaves n at 2 and reports 3.
        if (steps != nullptr) *steps = n + 1;
        return status;
    }
    // Port 1 closed and free for a master again.
    static void ExpectPortFree() {
        EXPECT_EQ(TFileTransfer::CTRL_CLOSED, TFileTransfer::GetFileCtrlSetting(SLAVE_PORT_USB));
        EXPECT_FALSE(TFileTransfer::IsReserved(SLAVE_PORT_USB));
    }
    // The name is set before the first step, and the same object can be used for further slots
    // once an export has ended.
    u32 ExportSlot(TUSBHostFileSys& fs, u32 slot) {
        fs.SetExportSettName("/Sett" + std::to_string(slot));
        return Run(fs, &TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING);
    }

    TTempBoard m_board;
};

TEST(UsbDriveNames, SiteIdKeepsOnlyNameSafeBytes) {
    // The result keeps letters, digits, '-' and '_' and turns each other byte into one underscore,
    // so a two-byte UTF-8 letter becomes two. It ends at the given length or at the first zero
    // byte, whichever comes first: "cut\0after" gives "cut".
    const struct {
        const char* in;
        u32 length;
        const char* out;
    } cases[] = {
        {"A/B:C", 5, "A_B_C"},
        {"Site-1_x", 8, "Site-1_x"},
        {"a\tb\\c*?\"<>|", 11, "a_b_c______"},
        {"cut\0after", 9, "cut"},
        {"0123456789ABCDEFGH", 16, "0123456789ABCDEF"},
        {"\xC3\xA9", 2, "__"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, TUSBHostFileSys::SiteIdForName(reinterpret_cast<const u8*>(c.in), c.length)) << c.in;
    }
}

TEST_F(UsbDrive, SettingsExportReplacesAUsedSlotAndImportRestoresTheSettings) {
    TUSBHostFileSys fs;
    // Leaves an 11-byte file in the slot, so the size of 426 found later shows that it was
    // replaced and not added to.
    Write(Slot(3) + "/GenSett.bin", "old content");
    ASSERT_EQ(TUSBHostFileSys::ST_EXP_DONE, ExportSlot(fs, 3));
    ExpectPortFree();
    // The general settings have 425 bytes of content and travel as whole words, so the exported
    // file carries the pad byte too.
    EXPECT_EQ(426u, Read(Slot(3) + "/GenSett.bin").size());
    EXPECT_EQ(3086u, Read(Slot(3) + "/ProgSett.bin").size());
    EXPECT_EQ(52u, Read(Slot(3) + "/MfrSett.bin").size());
    TUSBHostFileSys::FileOpInfoStruct info;
    fs.GetExpImpStatus(info);
    EXPECT_EQ(100, info.m_percentDone);
    // The total is the sum of the three files as written, 3564 bytes with the pad byte included.
    EXPECT_EQ(426u + 3086u + 52u, info.m_totalBytes);

    const u8 language = genSettingsG.GetLanguageID();
    // The language is moved to a value that differs from the exported one, 1 if it was 0 and
    // otherwise 0. Without that, an import that did nothing would pass.
    ASSERT_TRUE(genSettingsG.PutLanguageID(static_cast<u8>(language == 0 ? 1 : 0)));
    fs.SetImportSlot(3);
    EXPECT_EQ(TUSBHostFileSys::ST_IMP_DONE,
              Run(fs, &TUSBHostFileSys::ImportSettings, TUSBHostFileSys::ST_IMP_RUNNING));
    EXPECT_EQ(language, genSettingsG.GetLanguageID());
    fs.GetExpImpStatus(info);
    EXPECT_EQ(100, info.m_percentDone);
    // The last imported file is not left open on port 1.
    ExpectPortFree();
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(UsbDrive, ImportFailuresChangeNothing) {
    // This object has the same name as the namespace alias, yet fs:: still works below, because a
    // name before :: is looked up among namespaces and types only.
    TUSBHostFileSys fs;
    ASSERT_EQ(TUSBHostFileSys::ST_EXP_DONE, ExportSlot(fs, 1));
    const std::string gen = Read(Slot(1) + "/GenSett.bin");
    const std::string pgm = Read(Slot(1) + "/ProgSett.bin");
    const std::string mfg = Read(Slot(1) + "/MfrSett.bin");
    // Takes the content by value, so the exported originals stay intact for the other cases.
    const auto with = [](std::string s, size_t at, char c) {
        s[at] = c;
        return s;
    };
    // Each case names one thing that is wrong in an otherwise good slot. Slot 7 is never written,
    // while the rest replace one file of slot 2. A wrong length has no single status: 300 bytes of
    // general settings are refused as content, while 54 bytes of manufacturing settings instead of
    // 52 end with ST_FILE_NOT_CREATED.
    const struct {
        const char* what;
        u32 slot;
        const char* file;
        std::string content;
        u32 status;
    } cases[] = {
        {"missing slot", 7, nullptr, "", TUSBHostFileSys::ST_DIR_MISSING},
        {"empty file", 2, "GenSett.bin", "", TUSBHostFileSys::ST_IMP_FILE_BAD},
        {"program body version 1", 2, "ProgSett.bin", with(pgm, 5, 1), TUSBHostFileSys::ST_IMP_VERSION},
        {"other model type", 2, "MfrSett.bin",
         with(mfg, 24, static_cast<char>(mfgSettingsG.GetModelType() + 1)), TUSBHostFileSys::ST_IMP_MODEL},
        {"flipped program byte", 2, "ProgSett.bin", with(pgm, 1000, static_cast<char>(pgm[1000] ^ 0x01)),
         TUSBHostFileSys::ST_IMP_REFUSED},
        {"short general settings", 2, "GenSett.bin", gen.substr(0, 300), TUSBHostFileSys::ST_IMP_REFUSED},
        {"manufacturing file of another length", 2, "MfrSett.bin", mfg + "xx", TUSBHostFileSys::ST_FILE_NOT_CREATED},
    };
    // Settings still waiting to be saved must reach the disk before the snapshots are taken;
    // otherwise the Update inside the loop would write them and look like a change made by the
    // import.
    TFileSystem::Update();
    const std::string genBefore = m_board.ReadFile("/media/zpk/log/GenSettingsPri.bin");
    const std::string pgmBefore = m_board.ReadFile("/media/zpk/log/PgmSettings.bin");
    for (const auto& c : cases) {
        // The slot is built anew for each case, so a file spoiled by the previous one cannot
        // decide the outcome.
        fs::remove_all(Slot(2));
        Write(Slot(2) + "/GenSett.bin", gen);
        Write(Slot(2) + "/ProgSett.bin", pgm);
        Write(Slot(2) + "/MfrSett.bin", mfg);
        if (c.file != nullptr) Write(Slot(2) + "/" + c.file, c.content);
        // The same object serves all cases, so a failed import must also leave it ready to start
        // another.
        fs.SetImportSlot(c.slot);
        EXPECT_EQ(c.status, Run(fs, &TUSBHostFileSys::ImportSettings, TUSBHostFileSys::ST_IMP_RUNNING)) << c.what;
        ExpectPortFree();
        // A setting changed only in memory by the failed import would be saved here, and the
        // comparison with the snapshots would then show it.
        TFileSystem::Update();
        EXPECT_EQ(genBefore, m_board.ReadFile("/media/zpk/log/GenSettingsPri.bin")) << c.what;
        EXPECT_EQ(pgmBefore, m_board.ReadFile("/media/zpk/log/PgmSettings.bin")) << c.what;
    }
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(UsbDrive, SettingsExportFailuresEndWithTheirStatusAndPortClosed) {
    // One object goes through all the failures in turn, so each of them must leave it able to
    // begin the next operation.
    TUSBHostFileSys fs;
    // 21: the old file cannot be removed (a folder that is not empty).
    fs::create_directories(Slot(4) + "/GenSett.bin/keep");
    EXPECT_EQ(TUSBHostFileSys::ST_OLD_NOT_REMOVED, ExportSlot(fs, 4));
    ExpectPortFree();
    // 23: the slot is gone when its first file is written.
    fs.SetExportSettName("/Sett5");
    // Exactly one step is taken, so that the slot can be spoiled while the export is under way.
    EXPECT_EQ(TUSBHostFileSys::ST_EXP_RUNNING, fs.ExportSettings());
    fs::remove_all(Slot(5));
    // A plain file now has the slot's name, so the path exists but cannot be entered as a folder.
    Write(Slot(5), "not a folder");
    EXPECT_EQ(TUSBHostFileSys::ST_DIR_NOT_ENTERED,
              Run(fs, &TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING));
    ExpectPortFree();
    // 13 and 14: the screens' look for the root folder.
    TUSBHostFileSys::FileOpInfoStruct info;
    fs::remove_all(Drive("/QM4820"));
    // The look must not create the folder: the status says that it is missing until the test makes
    // it.
    EXPECT_FALSE(fs.VerifyRootDir(TUSBHostFileSys::GetRootDirName()));
    fs.GetExpImpStatus(info);
    EXPECT_EQ(TUSBHostFileSys::ST_DIR_MISSING, info.m_status);
    fs::create_directories(Drive("/QM4820"));
    EXPECT_TRUE(fs.VerifyRootDir(TUSBHostFileSys::GetRootDirName()));
    fs.GetExpImpStatus(info);
    EXPECT_EQ(TUSBHostFileSys::ST_ROOT_EXISTS, info.m_status);
    // 8: a slot name the screens never give makes no folder.
    fs.SetExportSettName("/Sett11");
    EXPECT_EQ(TUSBHostFileSys::ST_DIR_NOT_CREATED,
              Run(fs, &TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING));
    // 12: a master writes the general settings on port 0, so port 1 cannot read them.
    TFileTransfer::PutFileNumSetting(SLAVE_PORT_RS485, FILE_GEN_SETTINGS);
    // File number and size are set before the command, because the open uses both. The assertion
    // after it makes sure that the master really holds the file; otherwise the export would
    // succeed.
    TFileTransfer::PutFileSizeSetting(SLAVE_PORT_RS485, TGenSettings::kFileWords);
    TFileTransfer::PutFileCtrlSetting(SLAVE_PORT_RS485, TFileTransfer::CMD_OPEN_WRITE);
    ASSERT_EQ(TFileTransfer::CTRL_OPEN, TFileTransfer::GetFileCtrlSetting(SLAVE_PORT_RS485));
    EXPECT_EQ(TUSBHostFileSys::ST_LOGGER_FILE_FAILED, ExportSlot(fs, 6));
    ExpectPortFree();
    // Gives the file back by the same registers, so the master's writer does not outlast the test.
    TFileTransfer::PutFileCtrlSetting(SLAVE_PORT_RS485, TFileTransfer::CMD_CLOSE);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(UsbDrive, MasterIsRefusedWritesWhileAnOperationOwnsPort1) {
    TUSBHostFileSys fs;
    fs.SetExportSettName("/Sett1");
    // A single step is enough to reserve port 1, while port 0 stays free for a master. The
    // reservation has to last until the operation ends, which the final check covers.
    ASSERT_EQ(TUSBHostFileSys::ST_EXP_RUNNING, fs.ExportSettings());
    EXPECT_TRUE(TFileTransfer::IsReserved(SLAVE_PORT_USB));
    EXPECT_FALSE(TFileTransfer::IsReserved(SLAVE_PORT_RS485));
    EXPECT_EQ(TUSBHostFileSys::ST_EXP_DONE, Run(fs, &TUSBHostFileSys::ExportSettings, TUSBHostFileSys::ST_EXP_RUNNING));
    ExpectPortFree();
}

// The state machine is driven by hand here: events are published, dispatchQueued handles what is
// waiting, and time passes only by tickX_. That makes it possible to count exactly which event
// causes which step.
TEST_F(UsbDrive, HostObjectStepsPerTickAndWatchesTheDriveAfterAnOperation) {
    TUSBHostFileSys fs;
    TUSBHostFileSysFsm fsm;
    // The object needs its file system before it starts, since its steps are carried out on it.
    fsm.SetFileSys(&fs);
    QP::QEvt const* queue[32];
    fsm.startDriven(3, queue, 32);
    // A drive file is present already, but the object counts as disconnected until it has handled
    // a detect event.
    EXPECT_EQ(1, fsm.IsUSBDisconnected());
    TEvt::Publish(USB_DRIVE_DETECT_SIG);
    fsm.dispatchQueued();
    EXPECT_EQ(0, fsm.IsUSBDisconnected());
    // A second detect in the run state changes nothing.
    TEvt::Publish(USB_DRIVE_DETECT_SIG);
    TEvt::Publish(USB_HOST_LEAVE_SIG);
    TEvt::Publish(CYCLE_SIG);
    fsm.dispatchQueued();
    EXPECT_EQ(0, fsm.IsUSBDisconnected());

    // The slot name has to be in place before the event, because handling the event starts the
    // export.
    fs.SetExportSettName("/Sett2");
    TEvt::Publish(USB_EXPORT_SETTINGS_SIG);
    fsm.dispatchQueued();
    u32 ticks = 0;
    while (fsm.IsFileOpInProg() != 0 && ticks < 100000) {
        // One step per tick: nothing is queued until the tick.
        EXPECT_EQ(0u, fsm.dispatchQueued());
        // One tick must bring exactly one event and so one step. If steps queued each other, the
        // check for an empty queue before the tick would fail.
        QP::QF::tickX_(0);
        EXPECT_EQ(1u, fsm.dispatchQueued());
        ++ticks;
    }
    // Three files are exported, so more than three steps shows that the work is divided and not
    // done a whole file at a time.
    EXPECT_GT(ticks, 3u);
    TUSBHostFileSys::FileOpInfoStruct info;
    fs.GetExpImpStatus(info);
    EXPECT_EQ(TUSBHostFileSys::ST_EXP_DONE, info.m_status);

    // Pulled after the export: the poll sees it within 15 s.
    std::remove(m_board.Path("/dev/sda1").c_str());
    // kPollTicks bounds the wait, and the loop ends as soon as the missing drive is noticed. If it
    // is not noticed in that time, the check below fails.
    for (u32 t = 0; t < TUSBHostFileSysFsm::kPollTicks && fsm.IsUSBDisconnected() == 0; ++t) {
        QP::QF::tickX_(0);
        fsm.dispatchQueued();
    }
    EXPECT_EQ(1, fsm.IsUSBDisconnected());

    // A reboot unmounts the drive whoever holds it; nothing reaches the
    // object afterwards.
    Insert();
    // The mount is taken directly on the file system, without an event to the state machine, so
    // the reboot has to release a mount that the object did not ask for.
    fs.AcquireDrive();
    ASSERT_NE(std::string::npos, m_board.ReadFile("/proc/mounts").find("/dev/sda1"));
    TEvt::Publish(REBOOT_SIG);
    fsm.dispatchQueued();
    EXPECT_EQ(std::string::npos, m_board.ReadFile("/proc/mounts").find("/dev/sda1"));
    TEvt::Publish(USB_DRIVE_DETECT_SIG);
    // A count of 0 means that the detect event was not even queued, which is stronger than being
    // handled and ignored.
    EXPECT_EQ(0u, fsm.dispatchQueued());
    // The state machine points at the local queue and file system, so it is stopped before they go
    // out of scope.
    fsm.stopDriven();
}

TEST_F(UsbDrive, PortTestStopsWhileItWaitsAndASecondStartIsRefused) {
    TUSBHostFileSys fs;
    // With an hour between writes the test is certainly waiting when it is told to stop, so the
    // stop has to cut the wait short.
    fs.SetTestPeriod(std::chrono::hours(1));
    ASSERT_EQ(1, fs.TestUSBHostPort(1, 1));
    // The result turns to 1 once the first write is done. Waiting for it avoids stopping before
    // there is a file to look at.
    ASSERT_TRUE(TWait::Until([&] { return fs.GetTestResult() == 1; }));
    // The arguments 1, 1 ask for a start and 0, 0 for a stop. A start is answered with 0 while the
    // test is running, and the running test goes on.
    EXPECT_EQ(0, fs.TestUSBHostPort(1, 1));
    EXPECT_EQ(1, fs.TestUSBHostPort(0, 0));
    // The stop request returns before the test has ended, so the file and the mount are examined
    // only after this wait.
    ASSERT_TRUE(TWait::Until([&] { return !fs.IsTestRunning(); }));
    EXPECT_EQ(1u, fs.GetTestResult());
    // With nothing running there is nothing to stop, and the answer is false.
    EXPECT_FALSE(fs.Stop());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(Drive("/QM4820_CompTestFiles"))) files.push_back(e.path());
    ASSERT_EQ(1u, files.size());
    const std::string record = Read(files[0]);
    // One record is 21 bytes, so this size also proves that the stop did not add a second one.
    ASSERT_EQ(21u, record.size());
    EXPECT_EQ(":", record.substr(4, 1));
    EXPECT_EQ(",\n", record.substr(19));
    // The drive was handed back: unmounted once the test ended.
    EXPECT_EQ(std::string::npos, m_board.ReadFile("/proc/mounts").find("/dev/sda1"));
}

// The mount has two users at once. The export ends first and must leave the drive mounted for the
// port test; the unmount comes only when the port test lets go as well.
TEST_F(UsbDrive, PortTestAndAnOperationShareTheMount) {
    TUSBHostFileSys fs;
    fs.SetTestPeriod(std::chrono::hours(1));
    ASSERT_EQ(1, fs.TestUSBHostPort(1, 1));
    ASSERT_TRUE(TWait::Until([&] { return fs.GetTestResult() == 1; }));
    ASSERT_EQ(TUSBHostFileSys::ST_EXP_DONE, ExportSlot(fs, 9));
    // The export's end leaves the port test's mount in place.
    EXPECT_NE(std::string::npos, m_board.ReadFile("/proc/mounts").find("/dev/sda1"));
    EXPECT_EQ(1, fs.TestUSBHostPort(0, 0));
    ASSERT_TRUE(TWait::Until([&] { return !fs.IsTestRunning(); }));
    EXPECT_EQ(std::string::npos, m_board.ReadFile("/proc/mounts").find("/dev/sda1"));
}

}  // namespace

namespace {

// Adds what the data export tests need to find and decode the exported files; the drive, the clock
// and the clean-up come from UsbDrive.
class UsbDataExport : public UsbDrive {
protected:
    // The export folder of the one data export on the drive.
    std::string ExportFolder() {
        // The first entry found is returned, and the order of a directory listing is not defined,
        // so this holds only while there is one export folder. A missing serial folder makes the
        // iterator throw, which fails the test.
        const std::string serialDir = Drive("/QM4820/Data/" + Serial());
        for (const auto& e : fs::directory_iterator(serialDir)) return e.path();
        return std::string();
    }
    static std::string Serial() {
        char s[13];
        // Bytes are printed from number 5 down to 0, two hex digits each. Each call also writes an
        // end mark that the next one overwrites; the last ends at s[12], which is why 13
        // characters are needed.
        for (int i = 5; i >= 0; --i) std::snprintf(s + 2 * (5 - i), 3, "%02X", mfgSettingsG.ReadSerialNum(static_cast<u8>(i)));
        return s;
    }
    static u64 Le(const std::string& s, size_t at, u32 n) {
        u64 v = 0;
        // The lowest byte comes first: the bytes 34 12 in hex give 0x1234. The inner cast keeps
        // bytes of 0x80 and above from becoming negative, and the outer one makes room for shifts
        // of up to 56 bits. At most 8 bytes fit.
        for (u32 i = 0; i < n; ++i) v |= static_cast<u64>(static_cast<u8>(s[at + i])) << (8 * i);
        return v;
    }
};

TEST_F(UsbDataExport, WritesTheBinFilesTheInformationFileAndTheContainer) {
    TUSBHostFileSys fs;
    // The slash and the colon cannot stand in a file name, so the container is expected with
    // A_B_C. The bytes not given are zero and end the name.
    u8 site[16] = {'A', '/', 'B', ':', 'C'};
    ASSERT_TRUE(genSettingsG.PutSiteId(site));
    m_board.WriteFile("/home/root/Backtrace.txt", "trace\n");
    u32 steps = 0;
    ASSERT_EQ(TUSBHostFileSys::ST_EXP_DONE,
              Run(fs, &TUSBHostFileSys::ExportData, TUSBHostFileSys::ST_EXP_RUNNING, &steps));
    ExpectPortFree();
    TUSBHostFileSys::FileOpInfoStruct info;
    fs.GetExpImpStatus(info);
    EXPECT_EQ(100, info.m_percentDone);
    // The folder is the shown start time.
    const std::string folder = ExportFolder();
    EXPECT_EQ("20231114_221320", fs::path(folder).filename().string());
    EXPECT_EQ("trace\n", Read(folder + "/Backtrace.txt"));
    // The reported total covers the files listed in m_expDataFiles only, not the backtrace, the
    // information file or the container.
    u32 total = 0;
    for (u32 i = 0; i < TUSBHostFileSys::EXP_DATA_FILE_COUNT; ++i) {
        total += static_cast<u32>(Read(folder + "/bin/" + TUSBHostFileSys::m_expDataFiles[i]).size());
    }
    EXPECT_EQ(total, info.m_totalBytes);

    const std::string inf = Read(folder + "/bin/QM4820INF.bin");
    // The size follows from the layout checked below: 129 bytes, then eight fields of two bytes,
    // then a CRC of two bytes, 147 in all.
    ASSERT_EQ(147u, inf.size());
    EXPECT_EQ(3, inf[128]);
    for (u32 i = 0; i < TUSBHostFileSys::EXP_DATA_FILE_COUNT; ++i) {
        const std::string f = Read(folder + "/bin/" + TUSBHostFileSys::m_expDataFiles[i]);
        // Bytes 10 and 11 of each exported file are repeated in the information file, in the order
        // of m_expDataFiles: file 0 at 129, file 7 at 143.
        EXPECT_EQ(f.substr(10, 2), inf.substr(129 + 2 * i, 2)) << i;
    }
    // The CRC covers the 145 bytes before it, starts from 0xFFFF and is stored low byte first.
    EXPECT_EQ(Crc(0xFFFF, reinterpret_cast<const u8*>(inf.data()), 145), Le(inf, 145, 2));

    const std::string qm4 = Read(folder + "/QM4820_A_B_C_20231114_221320.qm4");
    // Checked before the fields are read, so a short container fails here instead of being indexed
    // past its end.
    ASSERT_GT(qm4.size(), 195u);
    // The container opens with the length of its title, the title itself and two 4-byte numbers,
    // the second being the number of entries. That puts the directory at 4 + 21 + 4 + 4 = 33.
    EXPECT_EQ(21u, Le(qm4, 0, 4));
    EXPECT_EQ("Tesk QM4820 Site File", qm4.substr(4, 21));
    EXPECT_EQ(1u, Le(qm4, 25, 4));
    EXPECT_EQ(9u, Le(qm4, 29, 4));
    const char* const entries[9] = {"QM4820INF.bin", "ProgSett.bin", "GenSett.bin", "MfrSett.bin", "DataLog.bin",
                                    "EventLog.bin",  "FileLog.bin",  "AlarmLog.bin", "SampLog.bin"};
    // Nine directory entries of 18 bytes follow offset 33, so the first file starts at 33 + 162 =
    // 195.
    u64 next = 195;
    for (u32 e = 0; e < 9; ++e) {
        // An entry is a 2-byte number counted from 1, an 8-byte offset and an 8-byte length. Entry
        // 1 therefore starts at 51, with its offset at 53 and its length at 61.
        const size_t at = 33 + 18 * e;
        EXPECT_EQ(e + 1, Le(qm4, at, 2));
        const u64 offset = Le(qm4, at + 2, 8), length = Le(qm4, at + 10, 8);
        // Each file must begin where the one before it ended, and the last must end with the
        // container, so there are no gaps or trailing bytes.
        EXPECT_EQ(next, offset) << entries[e];
        EXPECT_EQ(Read(folder + "/bin/" + entries[e]), qm4.substr(offset, length)) << entries[e];
        next = offset + length;
    }
    EXPECT_EQ(next, qm4.size());
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// Once the files are copied, the container follows in pieces without
// waiting for ticks, each behind what is queued; a start asked for again
// meanwhile joins the running export instead of beginning a second one.
TEST_F(UsbDataExport, HostObjectCopiesTheContainerInPiecesBehindItsQueue) {
    constexpr u32 kPiece = 1000;
    TUSBHostFileSys fs;
    // A small piece makes the container take several steps even with the little data of a fresh
    // board.
    fs.SetContainerPieceBytes(kPiece);
    // Each log walked in one piece: what follows at once is the container.
    fs.SetWalkPieceBytes(0xFFFFFFFF);
    TUSBHostFileSysFsm fsm;
    fsm.SetFileSys(&fs);
    QP::QEvt const* queue[32];
    fsm.startDriven(3, queue, 32);
    TEvt::Publish(USB_DRIVE_DETECT_SIG);
    TEvt::Publish(USB_EXPORT_DATA_SIG);
    fsm.dispatchQueued();
    u32 ticks = 0;
    // Runs the export up to the container. Until then a step is due only on a tick, so the queue
    // must be empty before it and hold one event after it.
    while (!fs.IsNextStepAtOnce() && fsm.IsFileOpInProg() != 0 && ticks < 100000) {
        // Each file step waits for its tick.
        EXPECT_EQ(0u, fsm.queueUsed());
        QP::QF::tickX_(0);
        EXPECT_TRUE(fsm.dispatchOne());
        ++ticks;
    }
    ASSERT_TRUE(fs.IsNextStepAtOnce());
    // The next piece is queued already; what comes meanwhile is served
    // before the piece after it.
    EXPECT_EQ(1u, fsm.queueUsed());
    TEvt::Publish(USB_EXPORT_DATA_SIG);
    TEvt::Publish(CYCLE_SIG);
    // Two published events join the queued piece, making three. Handling the piece takes one away
    // and puts its successor at the end, so the count is still three. The next two dispatches
    // serve the published events and leave that single piece, which also shows that the repeated
    // start queued no step of its own.
    EXPECT_TRUE(fsm.dispatchOne());
    EXPECT_EQ(3u, fsm.queueUsed());
    EXPECT_TRUE(fsm.dispatchOne());
    EXPECT_TRUE(fsm.dispatchOne());
    EXPECT_EQ(1u, fsm.queueUsed());
    // The rest of the container without a tick.
    EXPECT_GE(fsm.dispatchQueued(), 1u);
    EXPECT_EQ(0, fsm.IsFileOpInProg());
    // The finished export must not leave a further step behind.
    EXPECT_EQ(0u, fsm.dispatchQueued());
    TUSBHostFileSys::FileOpInfoStruct info;
    fs.GetExpImpStatus(info);
    EXPECT_EQ(TUSBHostFileSys::ST_EXP_DONE, info.m_status);

    const std::string folder = ExportFolder();
    u32 containers = 0;
    u64 largest = 0;
    for (const auto& e : fs::directory_iterator(fs::path(folder).parent_path())) {
        // A second export folder beside the first would fail here.
        EXPECT_EQ(folder, e.path().string());
    }
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".qm4") continue;
        ++containers;
        const std::string qm4 = Read(e.path().string());
        const char* const entries[9] = {"QM4820INF.bin", "ProgSett.bin", "GenSett.bin", "MfrSett.bin", "DataLog.bin",
                                        "EventLog.bin",  "FileLog.bin",  "AlarmLog.bin", "SampLog.bin"};
        for (u32 i = 0; i < 9; ++i) {
            const size_t at = 33 + 18 * i;
            const std::string want = Read(folder + "/bin/" + entries[i]);
            // Keeps the size of the biggest file for the check at the end: with pieces of 1000
            // bytes, more than 2000 bytes need at least three of them.
            largest = std::max<u64>(largest, want.size());
            EXPECT_EQ(want, qm4.substr(Le(qm4, at + 2, 8), Le(qm4, at + 10, 8))) << entries[i];
        }
    }
    EXPECT_EQ(1u, containers);
    // One entry at least spans several pieces.
    EXPECT_GT(largest, u64(2 * kPiece));
    fsm.stopDriven();
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

// A log walked ahead of its open in pieces, each a step of its own that
// follows at once, exports the same files as one walked whole.
TEST_F(UsbDataExport, LogsWalkedInPiecesExportTheSameFiles) {
    // Fills the event log well beyond one 512-byte piece, so the second run has to divide its
    // walk. The events are stored before the first run, and both runs export the same log.
    for (u32 i = 0; i < 150; ++i) eLogG.AddEvent(TEventMgr::EVT_SENSOR_TIMEOUT, 1);
    ASSERT_TRUE(eLogG.StoreToFlash());
    std::string files[2][TUSBHostFileSys::EXP_DATA_FILE_COUNT];
    // Counts the steps that were followed by another at once. The container's pieces count in both
    // runs, so the first run serves as the base and the difference comes from the walks.
    u32 atOnce[2] = {0, 0};
    const u32 pieces[2] = {0xFFFFFFFF, 512};
    for (u32 run = 0; run < 2; ++run) {
        TUSBHostFileSys fs;
        fs.SetWalkPieceBytes(pieces[run]);
        u32 status;
        // The loop is written out instead of using Run because the object has to be asked after
        // each step whether the next one follows at once.
        while ((status = fs.ExportData()) == TUSBHostFileSys::ST_EXP_RUNNING) {
            if (fs.IsNextStepAtOnce()) ++atOnce[run];
        }
        ASSERT_EQ(TUSBHostFileSys::ST_EXP_DONE, status);
        ExpectPortFree();
        for (u32 f = 0; f < TUSBHostFileSys::EXP_DATA_FILE_COUNT; ++f) {
            // The clock does not move between the runs, so both use the same folder name. The
            // files are therefore read into memory before the next run replaces them.
            files[run][f] = Read(ExportFolder() + "/bin/" + TUSBHostFileSys::m_expDataFiles[f]);
        }
    }
    // The event log's walk: its size and its copy each took pieces.
    EXPECT_GT(atOnce[1], atOnce[0] + 2 * (150 * TEventMgr::kRecordSize - TLogBase::kWalkLook) / 512 - 2);
    for (u32 f = 0; f < TUSBHostFileSys::EXP_DATA_FILE_COUNT; ++f) {
        EXPECT_EQ(files[0][f], files[1][f]) << TUSBHostFileSys::m_expDataFiles[f];
    }
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(UsbDataExport, EachFailureEndsWithItsStatusAndPortClosed) {
    const std::string root = Drive("/QM4820");
    // The folder name is known in advance from the fixed clock, so a case can put an obstacle in
    // the export's way before it starts.
    const std::string bin = Drive("/QM4820/Data/" + Serial() + "/20231114_221320/bin");
    const struct {
        const char* what;
        // Called after the root has been cleared, so the obstacle it makes is the only one. The
        // lambdas refer to root and bin by reference, and both outlive the loop.
        std::function<void()> prepare;
        u32 status;
    } cases[] = {
        {"root is a file", [&] { Write(root, "x"); }, TUSBHostFileSys::ST_DIR_NOT_CREATED},
        {"drive file cannot be made",
         [&] { fs::create_directories(bin + "/DataLog.bin"); },
         TUSBHostFileSys::ST_FILE_NOT_CREATED},
        {"drive full",
         [&] {
             fs::create_directories(bin);
             // On Linux, /dev/full can be opened but fails writes for lack of space, so this
             // reaches the write error and not the failure to create the file.
             fs::create_symlink("/dev/full", bin + "/MfrSett.bin");
         },
         TUSBHostFileSys::ST_DRIVE_WRITE_FAILED},
        {"logger file refused",
         [] {
             // A master on port 0 opens the program for writing, which keeps the export from
             // reading it through port 1.
             TFileTransfer::PutFileNumSetting(SLAVE_PORT_RS485, FILE_PGM);
             TFileTransfer::PutFileSizeSetting(SLAVE_PORT_RS485, TPgmFile::kFileWords);
             TFileTransfer::PutFileCtrlSetting(SLAVE_PORT_RS485, TFileTransfer::CMD_OPEN_WRITE);
         },
         TUSBHostFileSys::ST_LOGGER_FILE_FAILED},
    };
    for (const auto& c : cases) {
        // A symbolic link is removed itself and not followed, so /dev/full is not touched.
        fs::remove_all(root);
        // Ends a write that a case may have left open on port 0. The last case does so, hence the
        // same call once more after the loop.
        TFileTransfer::PutFileCtrlSetting(SLAVE_PORT_RS485, TFileTransfer::CMD_CLOSE);
        c.prepare();
        // A new object for each case, so that a status cannot be carried over from the one before.
        TUSBHostFileSys fs;
        EXPECT_EQ(c.status, Run(fs, &TUSBHostFileSys::ExportData, TUSBHostFileSys::ST_EXP_RUNNING)) << c.what;
        ExpectPortFree();
    }
    TFileTransfer::PutFileCtrlSetting(SLAVE_PORT_RS485, TFileTransfer::CMD_CLOSE);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

}  // namespace
