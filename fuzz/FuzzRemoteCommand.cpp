// The remote commands as a master sends them: one function-16 write of
// parameter and code (registers 9935-9936) and a read of the result (9934),
// through the slave engine and the program's register server over the
// program's own settings files and logs. The reboot's publication goes to
// the empty framework (its first-start marker is written to the board's
// memory chip); an erasure is carried out as the file system object does,
// by each log's and file's CheckFile after the command. The sensor object
// answers a forced query as the input says. Input: byte 0 picks the link;
// then per command 5 bytes: a code (byte a: bit 7 clear, one of the known
// codes by a % count; set, the raw code a & 0x7F, b), the parameter (two
// bytes, high first) and what the sensor object answers. Findings: the
// sanitizers, any assertion, a reply that is not a well-formed frame.
#include <cstdlib>

#include "Crc.h"
#include "TAlarmLog.h"
#include "TBeBytes.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TFuzzBoard.h"
#include "TGenSettings.h"
#include "TLiveRegisterSource.h"
#include "TMbSlave.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSequence.h"
#include "TRegisterServer.h"
#include "TSampleLog.h"

namespace {

// The live objects, but the sensor object at the seam: it takes or refuses
// a forced query and reports a status, as the input says.
class TSensorSeam : public TLiveRegisterSource {
public:
    bool InhibitSensors(u16) override { return (m_answer & 1) != 0; }
    bool ResumeSensors() override { return (m_answer & 1) != 0; }
    bool ForceQuery(u8 port, u8 type) override {
        if (port > 3 || type == 0) std::abort();  // the command checks both first
        return (m_answer & 2) != 0;
    }
    u8 ForceQueryStatus() override { return static_cast<u8>((m_answer >> 2) % 3); }
    bool IsIdentifying() override { return (m_answer & 16) != 0; }
    u8 m_answer = 0;
};

const u16 kCodes[] = {0x0001, 0x0002, 0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009,
                      0x800A, 0x800B, 0x800C, 0x800D, 0x800E, 0x800F, 0x8010, 0x8011, 0x8012, 0x8013, 0x8014, 0x8015,
                      0x8016, 0x8017, 0x8018, 0x8019, 0x801A};
constexpr u8 kAddress = 2;

u16 Serve(TMbSlave& engine, u8* buf, u16 n, SlavePortT port) {
    TBeBytes::PutU16(buf + n, Crc(0xFFFF, buf, n));
    const u16 reply = engine.ProcessMsg(static_cast<u16>(n + 2), port);
    if (reply > TMbSlave::kLinkBufferSize) std::abort();
    if (reply != 0 && (reply < 4 || TBeBytes::GetU16(buf + reply - 2) != Crc(0xFFFF, buf, reply - 2u))) std::abort();
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static TSensorSeam sensor;
    static bool started = false;
    if (!started) {
        regServerG.SetSource(&sensor);
        pFileG.FileStartup();
        genSettingsG.FileStartup();
        mfgSettingsG.FileStartup();
        for (TLogBase* l : {static_cast<TLogBase*>(&dataLogG), static_cast<TLogBase*>(&eLogG),
                            static_cast<TLogBase*>(&fLogG), static_cast<TLogBase*>(&aLogG),
                            static_cast<TLogBase*>(&sLogG)}) {
            l->FileStartup();
        }
        started = true;
    }
    if (size < 1) return 0;
    const SlavePortT port = static_cast<SlavePortT>(data[0] % SLAVE_PORT_COUNT);
    static u8 buf[TMbSlave::kLinkBufferSize];
    TMbSlave engine(buf, TMbSlave::kLinkBufferSize);
    engine.SetServer(&regServerG);
    TPgmSequence::Init();
    for (size_t at = 1; at + 5 <= size; at += 5) {
        const u8* c = data + at;
        const u16 code = (c[0] & 0x80) != 0 ? static_cast<u16>(((c[0] & 0x7F) << 8) | c[1])
                                            : kCodes[c[0] % (sizeof kCodes / sizeof kCodes[0])];
        const u16 param = static_cast<u16>((c[2] << 8) | c[3]);
        sensor.m_answer = c[4];
        // Function 16: 9935 (parameter) and 9936 (code), then read 9934.
        const u8 write[] = {kAddress, 16, 0x26, 0xCF, 0, 2, 4, static_cast<u8>(param >> 8), static_cast<u8>(param),
                            static_cast<u8>(code >> 8), static_cast<u8>(code)};
        for (u16 i = 0; i < sizeof write; ++i) buf[i] = write[i];
        (void)Serve(engine, buf, sizeof write, port);
        const u8 read[] = {kAddress, 3, 0x26, 0xCE, 0, 1};
        for (u16 i = 0; i < sizeof read; ++i) buf[i] = read[i];
        (void)Serve(engine, buf, sizeof read, port);
        // What the file system object does with a pending erasure.
        for (TFileInterface* f : {static_cast<TFileInterface*>(&dataLogG), static_cast<TFileInterface*>(&eLogG),
                                  static_cast<TFileInterface*>(&fLogG), static_cast<TFileInterface*>(&aLogG),
                                  static_cast<TFileInterface*>(&sLogG), static_cast<TFileInterface*>(&genSettingsG),
                                  static_cast<TFileInterface*>(&pFileG)}) {
            (void)f->CheckFile();
        }
    }
    return 0;
}
