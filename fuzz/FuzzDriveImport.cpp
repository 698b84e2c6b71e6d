// The settings import from a USB drive: the slot's three files
// (MfrSett.bin, GenSett.bin, ProgSett.bin) as a drive hands them over,
// imported step by step through the USB port's transfer registers into the
// live settings. Input: byte 0 seals files (bits 0-2, in that order: the
// file is padded or cut to its transfer size and its header, body CRC and
// program id made valid, so that the fuzzer reaches the checks behind
// them) and leaves files out (bits 3-5); bytes 1-2 and 3-4 the lengths of
// GenSett.bin and ProgSett.bin; then their bytes, and the rest is
// MfrSett.bin. Findings: the sanitizers, any assertion, an import that
// does not end, a port left open or reserved, a live program or general
// settings image that no longer passes its own check, and a refused import
// that changed the live settings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TBoard.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TFuzzBoard.h"
#include "TFuzzSettingsFiles.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TUSBHostFileSys.h"

namespace {

constexpr u32 kSlot = 1;
// Far more steps than the largest slot takes (a program is two steps).
constexpr u32 kMaxSteps = 1000;

const char* const kNames[TUSBHostFileSys::IMP_FILE_COUNT] = {"MfrSett.bin", "GenSett.bin", "ProgSett.bin"};
const TFuzzSettingsFiles::KindStruct* const kKinds[TUSBHostFileSys::IMP_FILE_COUNT] = {
    &TFuzzSettingsFiles::kManufacturing, &TFuzzSettingsFiles::kGeneral, &TFuzzSettingsFiles::kProgram};

// On the drive itself: the board mounts it at the import's start.
std::string SlotDir() {
    return TBoard::StatePath("usb_drive") + "/QM4820" + TUSBHostFileSys::m_settDir + TUSBHostFileSys::m_settSubDir +
           std::to_string(kSlot);
}

void WriteDriveFile(const std::string& path, const std::vector<u8>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

// What a refused import must leave as it was.
struct LiveStruct {
    std::vector<u8> general;
    std::vector<u8> program;
    bool operator==(const LiveStruct& o) const { return general == o.general && program == o.program; }
};

LiveStruct Live() {
    LiveStruct s;
    s.general.assign(TGenSettings::kFileWords * 2, 0);
    if (!genSettingsG.ReadFile(SLAVE_PORT_RS485, 0, static_cast<u16>(s.general.size()), s.general.data())) {
        std::abort();
    }
    const u8* pgm = TPgmFile::GetPgm()->PgmPtr();
    s.program.assign(pgm, pgm + TPgmSettings::PGM_SIZE);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static TUSBHostFileSys drive;
    static bool started = false;
    if (!started) {
        TFileSystem::Reset();
        TFileSystem::Update();
        TFileSystem::InitStringTable(0);
        TFileTransfer::Init();
        pFileG.FileStartup();
        genSettingsG.FileStartup();
        mfgSettingsG.FileStartup();
        TFuzzSettingsFiles::CalibrateOutput(mfgSettingsG);
        // The drive is in its port.
        WriteDriveFile(TBoard::Path("/dev/sda1"), {});
        drive.SetImportSlot(kSlot);
        started = true;
    }
    if (size < 5) return 0;
    const u8 mode = data[0];
    // The slot's files in import order; lengths cut to what the input holds.
    size_t at = 5;
    const auto take = [&](size_t want) {
        const size_t n = want < size - at ? want : size - at;
        std::vector<u8> bytes(data + at, data + at + n);
        at += n;
        return bytes;
    };
    std::vector<u8> files[TUSBHostFileSys::IMP_FILE_COUNT];
    files[TUSBHostFileSys::IMP_GEN_SETT] = take(TLeBytes::GetU16(data + 1));
    files[TUSBHostFileSys::IMP_PGM_SETT] = take(TLeBytes::GetU16(data + 3));
    files[TUSBHostFileSys::IMP_MFG_SETT] = take(size - at);

    const std::string slot = SlotDir();
    std::error_code ec;
    std::filesystem::remove_all(slot, ec);
    std::filesystem::create_directories(slot, ec);
    for (u32 i = 0; i < TUSBHostFileSys::IMP_FILE_COUNT; ++i) {
        std::vector<u8>& bytes = files[i];
        if ((mode & (1u << i)) != 0) {
            bytes.resize(kKinds[i]->words * 2, 0);
            TFuzzSettingsFiles::Seal(*kKinds[i], bytes);
        }
        if ((mode & (8u << i)) == 0) WriteDriveFile(slot + "/" + kNames[i], bytes);
    }

    const LiveStruct before = Live();
    u32 status = TUSBHostFileSys::ST_IMP_RUNNING;
    for (u32 step = 0; step < kMaxSteps && status == TUSBHostFileSys::ST_IMP_RUNNING; ++step) {
        status = drive.ImportSettings();
    }
    if (status == TUSBHostFileSys::ST_IMP_RUNNING) std::abort();
    if (TFileTransfer::GetFileCtrlSetting(SLAVE_PORT_USB) != TFileTransfer::CTRL_CLOSED ||
        TFileTransfer::IsReserved(SLAVE_PORT_USB)) {
        std::abort();
    }
    if (!TFuzzSettingsFiles::LiveImagesValid(genSettingsG)) std::abort();
    if (status != TUSBHostFileSys::ST_IMP_DONE && !(Live() == before)) std::abort();
    return 0;
}
