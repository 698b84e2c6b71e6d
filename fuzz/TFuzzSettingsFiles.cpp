/*
 * Makes settings images that get past the header and CRC checks, and judges the live images after
 * an input. Seal completes a caller's buffer by the layout of its kind; CalibrateOutput ties the
 * output calibration to a live manufacturing record and stores a program calibrated against it.
 * LiveImagesValid then asks both live images for their own verdict.
 */
#include "TFuzzSettingsFiles.h"

#include <cstdlib>
#include <cstring>

#include "Crc.h"
#include "TFileHeader.h"
#include "TGenSettings.h"
#include "TIoCalCheck.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"

namespace {

// Offsets of the internal outputs' DAC counts in the manufacturing record.
constexpr u32 kAo4mA = 39;  // + 4 per output
constexpr u32 kAo20mA = 41;

// Reads the record afresh at each call, so counts from a later manufacturing write take effect
// without new wiring. Channels run from 0 to 2: channel 2 has its counts at offsets 39 + 8 = 47
// and 41 + 8 = 49.
class TIoObject : public IAoMfgCal {
public:
    explicit TIoObject(TMfgSettings& mfg) : m_mfg(mfg) {}
    bool GetAOMfgCal(u8 board, u32 chan, f32& gain, f32& offset) override {
        if (board != TIoCalCheck::BOARD_INTERNAL || chan > 2) return false;
        u8 rec[TMfgSettings::kRecordSize];
        if (!m_mfg.ReadFile(SLAVE_PORT_RS485, 0, TMfgSettings::kRecordSize, rec)) return false;
        (void)TIoCalCheck::AoMfgCal(TLeBytes::GetU16(rec + kAo4mA + 4 * chan), TLeBytes::GetU16(rec + kAo20mA + 4 * chan),
                                    gain, offset);
        return true;
    }

private:
    TMfgSettings& m_mfg;
};

}  // namespace

const TFuzzSettingsFiles::KindStruct TFuzzSettingsFiles::kProgram = {
    FILE_PGM, TPgmSettings::GetBodyVer(), TPgmSettings::PGM_SIZE, TPgmSettings::PGM_ID_OFFSET, true,
    TPgmFile::kFileWords};
const TFuzzSettingsFiles::KindStruct TFuzzSettingsFiles::kGeneral = {
    FILE_GEN_SETTINGS, TGenSettings::kBodyVer, TGenSettings::kBodyLen, TGenSettings::kBodyLen, false,
    TGenSettings::kFileWords};
const TFuzzSettingsFiles::KindStruct TFuzzSettingsFiles::kManufacturing = {
    FILE_MFG_SETTINGS, TMfgSettings::kBodyVer, TMfgSettings::kBodyLen, TMfgSettings::kBodyLen, false,
    TMfgSettings::kFileWords};

void TFuzzSettingsFiles::Seal(const KindStruct& k, std::vector<u8>& image) {
    if (image.size() < k.words * 2) std::abort();
    u8* body = image.data() + TFileHeader::kSize;
    // The id lies right behind the crcLen bytes it is computed from, outside the range of the body
    // CRC, so storing it leaves that CRC unchanged.
    if (k.idCrc) TLeBytes::PutU16(body + k.crcLen, Crc(0xFFFF, body, k.crcLen));
    TFileHeader::Build(image.data(), static_cast<u8>(k.fileNum), k.bodyVer, k.bodyLen,
                       TFileHeader::BodyCrc(body, k.crcLen));
    TFileHeader::Seal(image.data());
}

void TFuzzSettingsFiles::CalibrateOutput(TMfgSettings& mfg) {
    // Static, as the link is used after this call returns. It stays bound to the mfg of the first
    // call, which must live as long.
    static TIoObject io(mfg);
    aoMfgCalLinkG.Wire(&io);
    TPgmSettings calibrated(0);
    TPgmFile::CopyPgm(&calibrated);
    // The points go into a copy; SetPgm runs only when both were accepted.
    if (!calibrated.PutAOIntChanMeasuredLow(0, 4.0f) || !calibrated.PutAOIntChanMeasuredHigh(0, 20.0f) ||
        !TPgmFile::SetPgm(&calibrated)) {
        std::abort();
    }
}

bool TFuzzSettingsFiles::LiveImagesValid(TGenSettings& gen) {
    char valid = 0, destructive = 0, sensorChanged = 0;
    TPgmFile::GetPgm()->Verify(valid, destructive, sensorChanged);
    if (valid == 0) return false;
    u8 file[TGenSettings::kFileWords * 2];
    if (!gen.ReadFile(SLAVE_PORT_RS485, 0, sizeof file, file)) return false;
    TGenSettings::TGenSettingsFile image;
    std::memcpy(image, file, TGenSettings::kImageSize);
    return TGenSettings::VerifyFile(image);
}
