#pragma once
#include <vector>

#include "ConfigLinks.h"
#include "TFileInterface.h"
#include "Types.h"

class TGenSettings;
class TMfgSettings;

// The settings files a PC or a drive hands the logger (program, general and
// manufacturing settings), as the fuzz targets build and judge them: their
// layout, a seal that makes the header, the body CRC and the program id
// valid so that an input reaches the checks behind them, the internal
// outputs' factory calibration as the I/O object computes it from a live
// manufacturing record, and the check of the live images after an input.
class TFuzzSettingsFiles {
public:
    struct KindStruct {
        FileNumT fileNum;
        u8 bodyVer;
        u32 bodyLen;
        u32 crcLen;  // body bytes the body CRC covers
        bool idCrc;  // the program's id: the CRC of the bytes before it
        u32 words;   // the transfer file
    };
    static const KindStruct kProgram;
    static const KindStruct kGeneral;
    static const KindStruct kManufacturing;

    // The image holds at least the kind's transfer file.
    static void Seal(const KindStruct& kind, std::vector<u8>& image);
    // The internal outputs' factory calibration comes from mfg's live
    // record, and the live program gets a user calibration of output 1
    // that those counts must keep valid. Aborts when the store is refused.
    static void CalibrateOutput(TMfgSettings& mfg);
    // The live program and general settings still pass their own checks.
    static bool LiveImagesValid(TGenSettings& gen);
};
