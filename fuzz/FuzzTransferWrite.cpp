// The transfer-file writes a PC makes: the program, the general settings,
// the manufacturing settings and the firmware image, as one open and a run
// of write packets. Input: byte 0 picks the file (bits 0-1), seals the image
// (bit 7: header, body CRC and program id made valid, the firmware's maker
// and instrument ids set, so that the fuzzer reaches the checks behind them),
// adds a stray packet first (bit 6, at the offset and size of bytes 3-5)
// and starts the run of packets at the word of bytes 3-4 instead of 0
// (bit 5: an upload whose first packet never arrives); byte 1 the packet
// size in words, byte 2 the link; the rest is the image (the firmware takes
// its length). Findings: the sanitizers, any assertion, and a live program
// or general settings image that no longer passes its own check (the live
// program carries an output calibration that the manufacturing counts must
// keep valid).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ConfigLinks.h"
#include "Crc.h"
#include "TAppCode.h"
#include "TFileHeader.h"
#include "TFuzzBoard.h"
#include "TIoCalCheck.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"

namespace {

struct FileKindT {
    FileNumT fileNum;
    u8 bodyVer;
    u32 bodyLen;
    u32 crcLen;  // body bytes the body CRC covers
    bool idCrc;  // the program's id: the CRC of the bytes before it
    u32 words;   // 0: the firmware, as long as the input
};

constexpr u32 kFirmwareMaxWords = 8192;

const FileKindT kKinds[] = {
    {FILE_PGM, TPgmSettings::GetBodyVer(), TPgmSettings::PGM_SIZE, TPgmSettings::PGM_ID_OFFSET, true,
     TPgmFile::kFileWords},
    {FILE_GEN_SETTINGS, TGenSettings::kBodyVer, TGenSettings::kBodyLen, TGenSettings::kBodyLen, false,
     TGenSettings::kFileWords},
    {FILE_MFG_SETTINGS, TMfgSettings::kBodyVer, TMfgSettings::kBodyLen, TMfgSettings::kBodyLen, false,
     TMfgSettings::kFileWords},
    {FILE_APP_CODE, 0, 0, 0, false, 0},
};

void Seal(const FileKindT& k, std::vector<u8>& image) {
    if (k.words == 0) {
        if (image.size() >= TAppCode::kHeaderCopySize) {
            TLeBytes::PutU16(image.data() + 2, TAppCode::kMfgId);
            TLeBytes::PutU16(image.data() + 4, TAppCode::kInstId);
        }
        return;
    }
    u8* body = image.data() + TFileHeader::kSize;
    if (k.idCrc) TLeBytes::PutU16(body + k.crcLen, Crc(0xFFFF, body, k.crcLen));
    TFileHeader::Build(image.data(), static_cast<u8>(k.fileNum), k.bodyVer, k.bodyLen, TFileHeader::BodyCrc(body, k.crcLen));
    TFileHeader::Seal(image.data());
}

// The internal outputs' factory calibration as the I/O object computes it
// from the live manufacturing record.
class TIoObject : public IAoMfgCal {
public:
    explicit TIoObject(TMfgSettings& mfg) : m_mfg(mfg) {}
    bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) override {
        if (board != TIoCalCheck::BOARD_INTERNAL || chan > 2) return false;
        u8 rec[TMfgSettings::kRecordSize];
        if (!m_mfg.ReadFile(SLAVE_PORT_RS485, 0, TMfgSettings::kRecordSize, rec)) return false;
        (void)TIoCalCheck::AoMfgCal(TLeBytes::GetU16(rec + 39 + 4 * chan), TLeBytes::GetU16(rec + 41 + 4 * chan), gain,
                                    offset);
        return true;
    }

private:
    TMfgSettings& m_mfg;
};

bool LiveProgramValid() {
    char valid = 0, destructive = 0, sensorChanged = 0;
    TPgmFile::GetPgm()->Verify(valid, destructive, sensorChanged);
    return valid != 0;
}

bool LiveGeneralSettingsValid(TGenSettings& gen) {
    u8 file[TGenSettings::kFileWords * 2];
    if (!gen.ReadFile(SLAVE_PORT_RS485, 0, sizeof file, file)) return false;
    TGenSettings::TGenSettingsFile image;
    std::memcpy(image, file, TGenSettings::kImageSize);
    return TGenSettings::VerifyFile(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static TPgmFile pgm;
    static TGenSettings gen;
    static TMfgSettings mfg;
    static TAppCode app;
    static bool started = false;
    static TIoObject io(mfg);
    if (!started) {
        pgm.FileStartup();
        gen.FileStartup();
        mfg.FileStartup();
        aoMfgCalLinkG.Wire(&io);
        TPgmSettings calibrated(0);
        TPgmFile::CopyPgm(&calibrated);
        if (!calibrated.PutAOIntChanMeasuredLow(0, 4.0f) || !calibrated.PutAOIntChanMeasuredHigh(0, 20.0f) ||
            !TPgmFile::SetPgm(&calibrated)) {
            std::abort();
        }
        started = true;
    }
    if (size < 6) return 0;
    const u8 mode = data[0];
    const u8 which = static_cast<u8>(mode & 3);
    const FileKindT& kind = kKinds[which];
    TFileInterface* const files[] = {&pgm, &gen, &mfg, &app};
    TFileInterface& file = *files[which];
    const u16 packet = static_cast<u16>(data[1] % 125 + 1);
    const SlavePortT port = static_cast<SlavePortT>(data[2] % SLAVE_PORT_COUNT);

    // One word more than the image, so that a packet past the end still
    // comes from memory the caller owns.
    u32 words = kind.words;
    if (words == 0) {
        // A new transfer, as after a restart: a finished one keeps the
        // receiver until then.
        app.FileStartup();
        words = static_cast<u32>((size - 6) / 2);
        if (words > kFirmwareMaxWords) words = kFirmwareMaxWords;
    }
    std::vector<u8> image(words * 2 + 2, 0);
    const size_t given = size - 6 < image.size() - 2 ? size - 6 : image.size() - 2;
    std::memcpy(image.data(), data + 6, given);
    if ((mode & 0x80) != 0) Seal(kind, image);

    if (!file.OpenFileForWrite(port, words)) return 0;
    if ((mode & 0x40) != 0) {
        const u32 at = TLeBytes::GetU16(data + 3);
        const u16 n = data[5];
        std::vector<u8> stray(static_cast<size_t>(n) * 2 + 2, 0xA5);
        file.WriteFile(port, at, n, stray.data());
    }
    bool ok = true;
    const u32 first = (mode & 0x20) != 0 && words > 0 ? TLeBytes::GetU16(data + 3) % words : 0;
    for (u32 w = first; w < words && ok; w += packet) {
        const u16 n = static_cast<u16>(words - w < packet ? words - w : packet);
        ok = file.WriteFile(port, w, n, image.data() + w * 2);
    }
    file.CloseFile(port, ok ? 0 : 1);
    // A whole firmware image is installed by the next upkeep.
    if (kind.words == 0) file.CheckFile();
    if (!LiveProgramValid() || !LiveGeneralSettingsValid(gen)) std::abort();
    return 0;
}
