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

#include "TAppCode.h"
#include "TFuzzBoard.h"
#include "TFuzzSettingsFiles.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"

namespace {

constexpr u32 kFirmwareMaxWords = 8192;

// By bits 0-1 of the first byte; the firmware (none) is as long as the input.
const TFuzzSettingsFiles::KindStruct* const kKinds[] = {&TFuzzSettingsFiles::kProgram, &TFuzzSettingsFiles::kGeneral,
                                                        &TFuzzSettingsFiles::kManufacturing, nullptr};

void Seal(const TFuzzSettingsFiles::KindStruct* k, std::vector<u8>& image) {
    if (k != nullptr) {
        TFuzzSettingsFiles::Seal(*k, image);
    } else if (image.size() >= TAppCode::kHeaderCopySize) {
        TLeBytes::PutU16(image.data() + 2, TAppCode::kMfgId);
        TLeBytes::PutU16(image.data() + 4, TAppCode::kInstId);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static TPgmFile pgm;
    static TGenSettings gen;
    static TMfgSettings mfg;
    static TAppCode app;
    static bool started = false;
    if (!started) {
        pgm.FileStartup();
        gen.FileStartup();
        mfg.FileStartup();
        TFuzzSettingsFiles::CalibrateOutput(mfg);
        started = true;
    }
    if (size < 6) return 0;
    const u8 mode = data[0];
    const u8 which = static_cast<u8>(mode & 3);
    const TFuzzSettingsFiles::KindStruct* const kind = kKinds[which];
    TFileInterface* const files[] = {&pgm, &gen, &mfg, &app};
    TFileInterface& file = *files[which];
    const u16 packet = static_cast<u16>(data[1] % 125 + 1);
    const SlavePortT port = static_cast<SlavePortT>(data[2] % SLAVE_PORT_COUNT);

    // One word more than the image, so that a packet past the end still
    // comes from memory the caller owns.
    u32 words = kind != nullptr ? kind->words : 0;
    if (kind == nullptr) {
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
    if (kind == nullptr) file.CheckFile();
    if (!TFuzzSettingsFiles::LiveImagesValid(gen)) std::abort();
    return 0;
}
