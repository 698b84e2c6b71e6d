#pragma once
#include <mutex>

#include "FileHandler.h"
#include "TMfgRecord.h"
#include "TSettingsFile.h"
#include "TTransferGate.h"
#include "Types.h"

// What the factory sets once per unit: manufacturing time, serial number,
// model and power types, modem, and the calibration counts of the supply
// measurement and the internal analog input and outputs. One 52-byte record
// kept in a file and in SRAM block 15, each repairing the other at start-up;
// it changes only through transfer file 24, which writes both at once.
class TMfgSettings : public TSettingsFile {
public:
    static constexpr u32 kRecordSize = TMfgRecord::kSize;
    static constexpr u32 kBodyLen = TMfgRecord::kBodyLen;
    static constexpr u32 kFileWords = 26;
    static constexpr u8 kBodyVer = TMfgRecord::kBodyVer;
    static constexpr const char* m_fileName = "/media/zpk/log/MfgSettingsPri.bin";

    enum FileIdT : u32 { FILE_ID_FILE = 0, FILE_ID_SRAM = 1 };

    // The record as stored; starts with the 14-byte header.
    struct TMfgSettingsFile {
        u8 bytes[kRecordSize];
    };
    // The default header: the identity fields set, CRCs 0.
    struct TMfgSettingsHeader {
        TMfgSettingsHeader();
        u8 bytes[14];
    };

    TMfgSettings();
    ~TMfgSettings() override;

    u32 GetMfgTimeDate();
    void ReadSerialNumStr(unsigned char* dst);
    // i above 5 is a broken invariant.
    u8 ReadSerialNum(unsigned char i);
    u8 GetModelType();
    u8 GetBodyVer();
    u8 GetPowerModelType();
    u8 GetWirelessModemType();
    u16 GetACPwrSply8vCnts();
    u16 GetACPwrSply15vCnts();
    u16 GetDCPwrSply8vCnts();
    u16 GetDCPwrSply15vCnts();
    u16 GetIntAI4mACnts();
    u16 GetIntAI20mACnts();
    u16 GetIntAO4mACnts_Chan_1();
    u16 GetIntAO20mACnts_Chan_1();
    u16 GetIntAO4mACnts_Chan_2();
    u16 GetIntAO20mACnts_Chan_2();
    u16 GetIntAO4mACnts_Chan_3();
    u16 GetIntAO20mACnts_Chan_3();

    void RestoreDefaults();
    void UpdateFile(TMfgSettingsFile* rec, FileIdT id);
    bool ReadandVerifyPrimaryFile(TMfgSettingsFile& rec);
    bool ReadandVerifySecondaryFile(TMfgSettingsFile& rec);
    static bool VerifyFile(TMfgSettingsFile& rec);
    static void BuildDefaults(TMfgSettingsFile& rec);

    // Transfer file 24.
    void FileStartup() override;
    bool OpenFileForWrite(SlavePortT link, u32 words) override;
    bool WriteFile(SlavePortT link, u32 wordOffset, u16 wordCount, u8* src) override;
    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT link) override;

    u8 IsStartupDone() const { return m_startupDone; }

private:
    u8 Byte(u32 offset);
    u16 Word(u32 offset);
    void SetLive(const TMfgSettingsFile& rec);
    void TakeImage(u8* image) override;
    // A stored copy is judged by its two CRCs; only a received record must
    // also state the body length.
    bool IsValidCopy(const u8* image, s64 storedSize) override;

    TMfgSettingsFile m_live;
    TMfgSettingsFile m_inbound[SLAVE_PORT_COUNT];
    u8 m_startupDone;
    TTransferGate m_gate;
    // Keeps each read and the replacement of the live record whole.
    std::mutex m_recordLock;
    // Never set: a received record is written at once, not in the upkeep.
    u8 m_dirty;
    std::mutex m_lock;
};

extern TMfgSettings mfgSettingsG;
