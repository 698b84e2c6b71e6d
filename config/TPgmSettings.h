#pragma once
#include "PgmFieldTable.h"
#include "PgmTypes.h"
#include "TDataDef.h"
#include "TUnit.h"
#include "Types.h"

// The logger program: the whole measurement-side configuration as one packed
// little-endian image of 3072 bytes whose last two bytes identify its content.
// The image is the file and transfer format and the in-memory format at once;
// every accessor reads or writes it at its fixed offset. The live program is
// read-only; changes are made on a writable copy and handed back whole.
class TPgmSettings {
public:
    static constexpr u32 PGM_SIZE = 3072;
    static constexpr u32 PGM_ID_OFFSET = 3070;
    static constexpr u32 NUM_LOG_CHANNELS = 16;
    static constexpr u32 NUM_ALARMS = 32;
    static constexpr u32 NUM_SENSOR_PORTS = 4;
    static constexpr u32 NUM_PD_ARGS = 5;
    static constexpr u32 FLOW_TABLE_SIZE = 240;

    // Image map.
    static constexpr u32 OFF_UNIT_SYSTEM = 0;
    static constexpr u32 OFF_UNIT_PREF = 1;
    static constexpr u32 OFF_LOG_CHAN = 27;
    static constexpr u32 LOG_CHAN_SIZE = 5;
    static constexpr u32 OFF_CHAN_ALARM = 107;
    static constexpr u32 CHAN_ALARM_SIZE = 16;
    static constexpr u32 OFF_SYS_ALARM = 619;
    static constexpr u32 SYS_ALARM_SIZE = 5;
    static constexpr u32 OFF_FLOW = 1627;
    static constexpr u32 FLOW_SIZE = 264;
    static constexpr u32 OFF_AO = 2713;
    static constexpr u32 OFF_AO_INT = 2821;
    static constexpr u32 AO_SIZE = 24;

    // Channel record; the caller's copy has the packed layout of the image.
    struct LogChanStruct {
        u8 source;       // DataSourceT 0 to 5; 255 = free
        u8 sensorType;   // SensorTypeT
        u8 param;        // ParamTypeT
        u8 logIntvl;     // minutes, a divisor of 60
        u8 alarmLogIntvl;  // minutes, a divisor of 60
    };
#pragma pack(push, 1)
    struct ChanAlarmStruct {
        u8 logChan;  // 0 to 15; 255 = unused
        u8 type;     // 0 low/low, 1 low, 2 high, 3 high/high, 4 rate of change
        f32 trigger;
        f32 deadband;
        u16 ratePeriod;  // minutes
        u32 action;      // AlarmActionsT 0 to 19
    };
    struct SysAlarmStruct {
        u8 id;  // AlarmSysT 0 to 8; 255 = unused
        u32 action;
    };
#pragma pack(pop)
    static_assert(sizeof(LogChanStruct) == 5 && sizeof(ChanAlarmStruct) == 16 && sizeof(SysAlarmStruct) == 5,
                  "records keep the packed layout of the image");

    enum PgmFieldT : u16 {
#define PGM_FIELD_ID(ID, ...) FLD_##ID,
        PGM_FIELDS(PGM_FIELD_ID, PGM_FIELD_ID, PGM_FIELD_ID, PGM_FIELD_ID, PGM_FIELD_ID, PGM_FIELD_ID)
#undef PGM_FIELD_ID
            FLD_COUNT
    };

    struct FieldDef {
        PgmBlockT block;
        u16 offset;
        PgmStoreT store;
        f32 scale;
        f64 def;
        PgmCheckT check;
        f64 lo;
        f64 hi;
        u8 flags;
        u8 aux;
        bool floatIface;
        const char* getName;
        const char* putName;
    };
    struct BlockDef {
        u16 base;
        u16 stride;
        u8 count;
    };
    static const FieldDef& GetFieldDef(PgmFieldT id);
    static const BlockDef& GetBlockDef(PgmBlockT block);

    explicit TPgmSettings(char readOnly);

    u8* PgmPtr() { return m_image; }
    const u8* PgmPtr() const { return m_image; }
    bool IsReadOnly() const { return m_readOnly != 0; }

    // Identity of the program format in the transfer-file header.
    static u16 GetMfgId() { return 0; }
    static u16 GetInstId() { return 134; }
    static u8 GetBodyVer() { return 2; }
    u16 GetPgmID() const;
    // The CRC of bytes 0 to 3069, as the program id must read.
    u16 ComputePgmID() const;
    void UpdatePgmID();

    // Called on the destination: refreshes the source's id and copies the
    // source unless both ids are equal; true when it copied.
    bool WritePgm(TPgmSettings* src, char unused);

    void RestoreDefaults();

    // Unit system and display units.
    UnitSysT GetUnitSystem() const;
    UmT GetUnitPref(ParamTypeT param) const;
    bool PutUnitSystem(UnitSysT system);
    void RestoreUnits(UnitSysT system);
    bool PutUnitPref(ParamTypeT param, UmT unit);

    // Log channels.
    bool GetLogChanSetupInfo(unsigned char c, LogChanStruct& chan) const;
    void CopyLogChannels(LogChanStruct* dst) const;
    u32 GetNumLogChannels(DataSourceT src) const;
    bool PutLogChanSetupInfo(unsigned char c, LogChanStruct& chan);
    // The sorts keep used entries first; on the live program they are broken
    // invariants like the setters.
    void SortLogChannels();

    // Channel and system alarms.
    bool GetChanAlarm(unsigned char a, ChanAlarmStruct& alarm) const;
    u32 GetNumChannelAlarms(DataSourceT src) const;
    bool PutChanAlarm(unsigned char a, ChanAlarmStruct& alarm);
    void SortChanAlarms();
    bool GetSysAlarm(unsigned char a, SysAlarmStruct& alarm) const;
    u32 GetNumSystemAlarms() const;
    bool PutSysAlarm(unsigned char a, SysAlarmStruct& alarm);
    void SortSysAlarms();

    // Settings of the field table.
#define PGM_DECL_RW(ID, GET, PUT, T, ...)                                                 \
    T GET(u32 i) const { return static_cast<T>(GetField(FLD_##ID, i)); }                 \
    bool PUT(u32 i, T v) { return PutField(FLD_##ID, i, static_cast<f64>(v)); }
#define PGM_DECL_RO(ID, GET, PUT, T, ...) \
    T GET(u32 i) const { return static_cast<T>(GetField(FLD_##ID, i)); }
#define PGM_DECL_WO(ID, GET, PUT, T, ...) \
    bool PUT(u32 i, T v) { return PutField(FLD_##ID, i, static_cast<f64>(v)); }
#define PGM_DECL_RWG(ID, GET, PUT, T, ...)                                                \
    T GET() const { return static_cast<T>(GetField(FLD_##ID, 0)); }                      \
    bool PUT(T v) { return PutField(FLD_##ID, 0, static_cast<f64>(v)); }
#define PGM_DECL_ROG(ID, GET, PUT, T, ...) \
    T GET() const { return static_cast<T>(GetField(FLD_##ID, 0)); }
#define PGM_DECL_ND(...)
    PGM_FIELDS(PGM_DECL_RW, PGM_DECL_RO, PGM_DECL_WO, PGM_DECL_RWG, PGM_DECL_ROG, PGM_DECL_ND)
#undef PGM_DECL_RW
#undef PGM_DECL_RO
#undef PGM_DECL_WO
#undef PGM_DECL_RWG
#undef PGM_DECL_ROG
#undef PGM_DECL_ND

    // Outside 1..5 the count reads 1 and is repaired in the image, on
    // whatever instance it is read (the Kir-Vuko driver reads the live one).
    u8 GetVukoNumSamples(u32 p);

    f32 GetFlowPdArg(u32 p, u32 i) const;
    bool PutFlowPdArg(u32 p, u32 i, f32 value);
    u8* GetFlowTablePtr(u32 p);
    const u8* GetFlowTablePtr(u32 p) const;

    bool PutSensorTypeFromPortAssign(u32 p, SensorTypeT type);

    // Block restores: defaults of one block; no read-only check, no id update.
    void RestoreKirVan(u32 p) { RestoreBlock(BK_KIRVAN, p); }
    void RestoreVuko(u32 p) { RestoreBlock(BK_VUKO, p); }
    void RestorePirel(u32 p) { RestoreBlock(BK_PIREL, p); }
    void RestoreUlvex(u32 p) { RestoreBlock(BK_ULVEX, p); }
    void RestorePH(u32 p) { RestoreBlock(BK_PH, p); }
    void RestoreBubbler(u32 p) { RestoreBlock(BK_BUBBLER, p); }
    void RestoreFlow(u32 p);
    void RestoreSensorTypeFromPortAssign(u32 p) { RestoreBlock(BK_ASSIGN, p); }
    void RestoreSensorDiag(u32 p) { RestoreBlock(BK_DIAG, p); }
    void RestoreAI(u32 c) { RestoreBlock(BK_AI, c); }
    void RestoreAO(u32 c) { RestoreBlock(BK_AO, c); }
    void RestoreDO(u32 c) { RestoreBit(FLD_DoEn, c); }
    void RestoreDI(u32 c);
    void RestoreACRelay(u32 c) { RestoreBit(FLD_RelayEn, c); }
    void RestoreIntAI() { RestoreBlock(BK_INTAI, 0); }
    void RestoreIntAO(u32 c) { RestoreBlock(BK_AOINT, c); }
    void RestoreIntDO(u32 c) { RestoreBit(FLD_DoIntEn, c); }
    void RestoreIntDI(u32 c);
    void RestoreIntACRelay(u32 c) { RestoreBit(FLD_RelayIntEn, c); }
    void RestoreSamplerPacing() { RestoreBlock(BK_PACING, 0); }
    void RestoreVirtualTotalizer(u32 t) { RestoreBlock(BK_TOT, t); }
    void RestoreMechanicalTotalizer() { RestoreBlock(BK_MECH, 0); }

    // Checks this candidate against the live program before it replaces it:
    // valid when every field the checks cover is well-formed; destructive
    // when the logged data could no longer be read against the new channel
    // layout; sensorChanged when a channel's sensor type changed. valid starts
    // at 1 and destructive at 0; sensorChanged is only ever set, so the caller
    // clears it first. All checks always run.
    void Verify(char& valid, char& destructive, char& sensorChanged) const;
    void Verify(const TPgmSettings& live, char& valid, char& destructive, char& sensorChanged) const;
    // The program that Verify compares against; the owner of the live program
    // registers it. Without one, candidates are compared with the defaults.
    static void SetLivePgm(const TPgmSettings* live);
    static const TPgmSettings& LivePgm();

    // Raw little-endian access at an image offset.
    u8 Rd8(u32 off) const { return m_image[off]; }
    u16 Rd16(u32 off) const;
    u32 Rd32(u32 off) const;
    f32 RdF32(u32 off) const;
    void Wr8(u32 off, u8 v) { m_image[off] = v; }
    void Wr16(u32 off, u16 v);
    void Wr32(u32 off, u32 v);
    void WrF32(u32 off, f32 v);

private:
    f64 GetField(PgmFieldT id, u32 idx) const;
    bool PutField(PgmFieldT id, u32 idx, f64 value);
    bool CheckIndex(const FieldDef& d, u32 idx) const;
    bool CheckWritable() const;
    u32 FieldOffset(const FieldDef& d, u32 idx) const;
    f64 ReadRaw(const FieldDef& d, u32 off, u32 idx) const;
    void WriteRaw(const FieldDef& d, u32 off, u32 idx, f64 raw);
    void RestoreBlock(PgmBlockT block, u32 idx);
    void RestoreBit(PgmFieldT id, u32 c);
    void ExchangeLogChannels(u32 i, u32 j);
    void ExchangeRecords(u32 base, u32 size, u32 i, u32 j);
    void ClearChanAlarm(u32 a);

    u8 m_image[PGM_SIZE];
    char m_readOnly;
};
