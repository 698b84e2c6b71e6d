#include "TLogTestBoard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ProcessFlags.h"
#include "TBoard.h"
#include "TBoardModels.h"
#include "LoggingLinks.h"
#include "TChipModels.h"
#include "TEvt.h"
#include "TLogBoardStart.h"
#include "TSysClock.h"
#include "ZpkSignals.h"
#include "qpcpp.h"
#include "UtilLinks.h"

namespace {
u32 gMode[SLAVE_PORT_COUNT] = {1, 1, 1};
}  // namespace

struct TTestTxfrMode : ITxfrMode {
    u32 TxfrMode(SlavePortT port) override { return gMode[port]; }
} testTxfrMode;
void SetTestTxfrMode(SlavePortT port, u32 mode) { gMode[port] = mode; }

void TLogTest::SetUp() {
    ASSERT_TRUE(TLogBoardStart::Start(1700000000));
    for (u32& m : gMode) m = 1;
    txfrModeLinkG.Wire(&testTxfrMode);
}

void TLogTest::TearDown() {
    txfrModeLinkG.WireStandIn();
    WireLoggingStandIns();
    WireUtilStandIns();
    TSysClock::Release();
}

std::unique_ptr<TEventLog> TLogTest::StartEventLog() {
    std::unique_ptr<TEventLog> log(new TEventLog(sramG));
    log->FileStartup();
    EXPECT_TRUE(log->CreateStringTable(0));
    return log;
}

void TLogTest::AddEvents(TEventLog& log, u32 n, TEventMgr::EventIdT id) {
    for (u32 i = 0; i < n; ++i) log.AddEvent(id, 1);
}

std::vector<u8> TLogTest::Sram(u32 address, u32 n) {
    std::vector<u8> b(n);
    EXPECT_TRUE(sramG.Read(address, b.data(), n));
    return b;
}

void TLogTest::PutSram(u32 address, const std::vector<u8>& bytes) {
    EXPECT_TRUE(sramG.Write(address, bytes.data(), u32(bytes.size())));
}

std::vector<u8> TLogTest::Block(TSramDriver::SramBlksT b) {
    return Sram(sramG.GetBlkStartAddr(b), sramG.GetBlkLength(b));
}

void TLogTest::PutBlock(TSramDriver::SramBlksT b, const std::vector<u8>& bytes) {
    PutSram(sramG.GetBlkStartAddr(b), bytes);
}

// The other slots are filled with 0xFF, which TLogDecoder takes as no record, so no older info can
// win. A time of 0 becomes 1 in a copy; the caller's record stays as it was.
void TLogTest::PutInfo(TSramDriver::SramBlksT b, const TLogBase::InfoT& info, u32 slot) {
    std::vector<u8> block(sramG.GetBlkLength(b), 0xFF);
    TLogBase::InfoT rec = info;
    if (rec.time == 0) rec.time = 1;
    rec.Encode(&block[slot * TLogBase::kInfoSize]);
    PutBlock(b, block);
}

std::string TLogTest::LogFile(const char* name) const { return TBoard::Path(std::string("/media/zpk/log/") + name); }

void TLogTest::PutLogBytes(const char* name, u32 position, const std::vector<u8>& bytes) {
    // Opening for both reading and writing keeps the rest of the ring; the file must already
    // exist.
    std::fstream f(LogFile(name), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(position);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<u8> TLogTest::LogBytes(const char* name, u32 position, u32 n) {
    std::vector<u8> b(n);
    std::ifstream f(LogFile(name), std::ios::binary);
    f.seekg(position);
    f.read(reinterpret_cast<char*>(b.data()), n);
    return b;
}

std::vector<u8> TLogTest::ReadView(TLogBase& log, SlavePortT port, u8 type) {
    log.SetFileTxfrType(type, port);
    std::vector<u8> out;
    if (!log.OpenFileForRead(port)) return out;
    // The file size counts 16-bit words, so 16 means 32 bytes. They are read in pieces of at most
    // 200: 450 bytes go as 200, 200 and 50. The port is left open for the caller to close.
    u32 bytes = log.GetFileSize(port) * 2;
    out.resize(bytes);
    for (u32 off = 0; off < bytes;) {
        u16 n = u16(bytes - off < 200 ? bytes - off : 200);
        EXPECT_TRUE(log.ReadFile(port, off, n, &out[off]));
        off += n;
    }
    return out;
}

TEventMgr::EvtStruct DecodeEvent(const u8* rec) {
    TEventMgr::EvtStruct e;
    e.Decode(rec);
    return e;
}

u32 RunWriterAndKill(u32 k, void (*writer)(int tokens, int done)) {
    int tokens[2];
    int reports[2];
    if (pipe(tokens) != 0 || pipe(reports) != 0) return 0;
    pid_t pid = fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        close(tokens[1]);
        close(reports[0]);
        writer(tokens[0], reports[1]);
        _exit(0);
    }
    close(tokens[0]);
    // With this copy of the write end open, the last read loop would never see the end of the pipe
    // and would block.
    close(reports[1]);
    // A few rounds more than awaited: the kill lands while they are logged.
    std::vector<u8> go(k + 3, 1);
    u32 done = 0;
    if (write(tokens[1], go.data(), go.size()) == ssize_t(go.size())) {
        u32 n = 0;
        while (done < k && read(reports[0], &n, sizeof(n)) == sizeof(n)) done = n;
        // Rounds reported between the k-th report and the kill are still in the pipe, so it is
        // drained once the child is gone. For k = 127 the result lies between 127 and 130.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        while (read(reports[0], &n, sizeof(n)) == sizeof(n)) done = n;
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(reports[0]);
    close(tokens[1]);
    return done;
}
