/*
 * Keeps a program as one flat byte image and reads or writes its settings at fixed offsets. Most
 * settings go through a table: GetField and PutField find the row and block, compute the offset,
 * convert between stored and interface values, and apply the row's check. Log channels, alarms and
 * a few flow and sensor items have their own code on the same image. Setters leave the program id
 * stale; UpdatePgmID or WritePgm must renew it before it is used to compare programs. Verify
 * judges a finished image against the live program and reports separately whether it is valid and
 * whether applying it is destructive.
 */
#include "TPgmSettings.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Crc.h"
#include "QAssert.h"
#include "TBubblerCmdSink.h"
#include "TIoCalCheck.h"
#include "TLeBytes.h"


namespace {
const char* const kModule = "'TPgmSettings'";

// Each row is base offset, record size and record count. Record 2 of BK_PIREL starts at 1299 + 2 *
// 51 = 1401. Rows with base and size 0 have absolute offsets in their fields, so all their indexes
// share one address.
const TPgmSettings::BlockDef kBlocks[BK_COUNT] = {
    {779, 97, 4},    // BK_KIRVAN
    {1167, 33, 4},   // BK_VUKO
    {1299, 51, 4},   // BK_PIREL
    {1503, 29, 4},   // BK_ULVEX
    {1619, 2, 4},    // BK_PH
    {1627, 264, 4},  // BK_FLOW
    {2683, 15, 2},   // BK_AI
    {2713, 24, 3},   // BK_AO
    {2821, 24, 3},   // BK_AOINT
    {0, 0, 4},       // BK_MOD_BITS (offsets absolute, bit = channel)
    {0, 0, 1},       // BK_MOD_VOLREF
    {0, 0, 1},       // BK_PACING
    {0, 0, 1},       // BK_INTAI
    {0, 0, 2},       // BK_INT_BITS
    {0, 0, 1},       // BK_INT_VOLREF
    {2898, 3, 7},    // BK_TOT
    {0, 0, 1},       // BK_MECH
    {2930, 19, 4},   // BK_BUBBLER
    {3006, 8, 4},    // BK_ASSIGN
    {3038, 8, 4},    // BK_DIAG
};

// Yields 2 for double, 1 for float and 0 for integer interfaces; the tables below use it to choose
// the arithmetic of each field.
template <typename T>
constexpr u8 IfaceKind() {
    return std::is_floating_point<T>::value ? (sizeof(T) == 8 ? 2 : 1) : 0;
}

#define PGM_FIELD_DEF(ID, GET, PUT, T, BLOCK, OFF, STORE, SCALE, DEF, CHECK, LO, HI, FLAGS, AUX)                      \
    {BLOCK,   OFF,   STORE,        static_cast<f32>(SCALE), static_cast<f64>(DEF), CHECK, static_cast<f64>(LO), \
     static_cast<f64>(HI), static_cast<u8>(FLAGS), static_cast<u8>(AUX), IfaceKind<T>() != 0, #GET, #PUT},

// The row number is the field id, so the table must stay in the order of the ids.
const TPgmSettings::FieldDef kFields[TPgmSettings::FLD_COUNT] = {
    PGM_FIELDS(PGM_FIELD_DEF, PGM_FIELD_DEF, PGM_FIELD_DEF, PGM_FIELD_DEF, PGM_FIELD_DEF, PGM_FIELD_DEF)};

#undef PGM_FIELD_DEF

// Whether the interface of a field is double (only the site coefficient).
#define PGM_FIELD_DOUBLE(ID, GET, PUT, T, ...) IfaceKind<T>() == 2,
const bool kDoubleIface[TPgmSettings::FLD_COUNT] = {
    PGM_FIELDS(PGM_FIELD_DOUBLE, PGM_FIELD_DOUBLE, PGM_FIELD_DOUBLE, PGM_FIELD_DOUBLE, PGM_FIELD_DOUBLE,
               PGM_FIELD_DOUBLE)};
#undef PGM_FIELD_DOUBLE

// The one NaN pattern of the image: it enters the program id.
const u32 kQuietNaNBits = 0x7FC00000u;

// Both unit tables are indexed by ParamTypeT and must stay parallel to it; RestoreUnits copies one
// of them whole into the image.
const u8 kUsUnits[PARAM_TYPE_COUNT] = {82, 80,  67,  90,  80,  77,  26,  77,  80,  80,  80,  114, 80,
                                       114, 114, 114, 77, 114, 114, 80, 114, 114, 114, 114, 114, 114};
const u8 kMetricUnits[PARAM_TYPE_COUNT] = {82,  12,  72,  91,  13,  76,  25,  76,  13,  13,  13,  114, 13,
                                           114, 114, 114, 76, 114, 114, 13, 114, 114, 114, 114, 114, 114};

bool IsMedianSize(f64 v) { return v == 0 || v == 3 || v == 5 || v == 7 || v == 9 || v == 11; }
bool IsVolumeUnit(f64 v) { return v == UM_GAL || v == UM_LTR || v == UM_AF || v == UM_CF || v == UM_CBM; }

// The comparison is made in f64, which holds each 32-bit integer exactly. NaN fails the integer
// ranges, while float and bit stores have no range here.
bool FitsStore(PgmStoreT store, f64 raw) {
    switch (store) {
    case ST_U8: return raw >= 0 && raw <= 0xFF;
    case ST_U16: return raw >= 0 && raw <= 0xFFFF;
    case ST_S16: return raw >= -32768 && raw <= 32767;
    case ST_U32: return raw >= 0 && raw <= 4294967295.0;
    default: return true;
    }
}

const u8 FREE_SOURCE = 255;
const u8 UNUSED_SLOT = 255;

// Holds an address, not a copy, and is null until SetLivePgm is called.
std::atomic<const TPgmSettings*> livePgmG{nullptr};

// Out-of-range check of the verification: inclusive, and NaN passes.
bool Outside(f32 v, f32 lo, f32 hi) { return v < lo || v > hi; }

}  // namespace

const TPgmSettings::FieldDef& TPgmSettings::GetFieldDef(PgmFieldT id) { return kFields[id < FLD_COUNT ? id : 0]; }

const TPgmSettings::BlockDef& TPgmSettings::GetBlockDef(PgmBlockT block) {
    return kBlocks[block < BK_COUNT ? block : 0];
}

TPgmSettings::TPgmSettings(char readOnly) : m_readOnly(readOnly) {
    // Bytes that no default writes become 0, so two fresh programs have identical images and
    // therefore the same id.
    std::memset(m_image, 0, sizeof(m_image));
    RestoreDefaults();
}

u16 TPgmSettings::Rd16(u32 off) const { return TLeBytes::GetU16(m_image + off); }

u32 TPgmSettings::Rd32(u32 off) const { return TLeBytes::GetU32(m_image + off); }

f32 TPgmSettings::RdF32(u32 off) const { return TLeBytes::GetF32(m_image + off); }

void TPgmSettings::Wr16(u32 off, u16 v) { TLeBytes::PutU16(m_image + off, v); }

void TPgmSettings::Wr32(u32 off, u32 v) { TLeBytes::PutU32(m_image + off, v); }

void TPgmSettings::WrF32(u32 off, f32 v) {
    // NaNs with different payloads mean the same to a reader but would give different CRCs, so all
    // are stored with one bit pattern.
    if (std::isnan(v)) {
        Wr32(off, kQuietNaNBits);
    } else {
        TLeBytes::PutF32(m_image + off, v);
    }
}

u16 TPgmSettings::GetPgmID() const { return Rd16(PGM_ID_OFFSET); }

u16 TPgmSettings::ComputePgmID() const { return Crc(0xFFFF, m_image, PGM_ID_OFFSET); }

void TPgmSettings::UpdatePgmID() { Wr16(PGM_ID_OFFSET, ComputePgmID()); }

// Replaces the whole image if the ids differ. The source is modified too: its id is recomputed
// first, so a stale id left by earlier setters cannot hide a change. False means either a null
// source or an equal id; a program written onto itself also gives false. The read-only flag is not
// consulted.
bool TPgmSettings::WritePgm(TPgmSettings* src, char) {
    if (!src) {
        Q_FAIL(kModule);
        return false;
    }
    const u16 id = src->ComputePgmID();
    src->Wr16(PGM_ID_OFFSET, id);
    if (id == GetPgmID()) return false;
    if (src != this) std::memcpy(m_image, src->m_image, PGM_SIZE);
    return true;
}

void TPgmSettings::RestoreDefaults() {
    RestoreUnits(UNIT_SYS_US);
    for (u32 c = 0; c < NUM_LOG_CHANNELS; ++c) {
        const u32 off = OFF_LOG_CHAN + LOG_CHAN_SIZE * c;
        // In a free channel the source is 255 and both intervals are 15, so it sorts behind the
        // channels in use.
        const u8 freeChan[LOG_CHAN_SIZE] = {FREE_SOURCE, SENSOR_NOT_ASSIGNED, 0, 15, 15};
        std::memcpy(m_image + off, freeChan, LOG_CHAN_SIZE);
    }
    for (u32 a = 0; a < NUM_ALARMS; ++a) ClearChanAlarm(a);
    for (u32 a = 0; a < NUM_ALARMS; ++a) {
        Wr8(OFF_SYS_ALARM + SYS_ALARM_SIZE * a, UNUSED_SLOT);
        Wr32(OFF_SYS_ALARM + SYS_ALARM_SIZE * a + 1, 0);
    }
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) RestoreKirVan(p);
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) {
        RestoreVuko(p);
        RestorePirel(p);
        RestoreUlvex(p);
        RestorePH(p);
        RestoreFlow(p);
    }
    for (u32 c = 0; c < 2; ++c) RestoreAI(c);
    for (u32 c = 0; c < 3; ++c) RestoreAO(c);
    for (u32 c = 0; c < 4; ++c) RestoreDO(c);
    for (u32 c = 0; c < 4; ++c) RestoreDI(c);
    for (u32 c = 0; c < 4; ++c) RestoreACRelay(c);
    RestoreSamplerPacing();
    RestoreIntAI();
    for (u32 c = 0; c < 3; ++c) RestoreIntAO(c);
    for (u32 c = 0; c < 2; ++c) RestoreIntDI(c);
    for (u32 c = 0; c < 2; ++c) RestoreIntDO(c);
    for (u32 c = 0; c < 2; ++c) RestoreIntACRelay(c);
    for (u32 t = 0; t < TOT_SRC_COUNT; ++t) RestoreVirtualTotalizer(t);
    RestoreMechanicalTotalizer();
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) RestoreBubbler(p);
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) RestoreSensorTypeFromPortAssign(p);
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) RestoreSensorDiag(p);
    // Comes last because the id covers everything the steps above have written.
    UpdatePgmID();
}

// ---- units ----

UnitSysT TPgmSettings::GetUnitSystem() const { return static_cast<UnitSysT>(Rd8(OFF_UNIT_SYSTEM)); }

UmT TPgmSettings::GetUnitPref(ParamTypeT param) const {
    if (param >= PARAM_TYPE_COUNT) {
        Q_FAIL(kModule);
        return UM_NONE;
    }
    return static_cast<UmT>(Rd8(OFF_UNIT_PREF + param));
}

bool TPgmSettings::PutUnitSystem(UnitSysT system) {
    if (system != UNIT_SYS_US && system != UNIT_SYS_METRIC) return false;
    // Changes the system alone; the unit preferences keep their values. RestoreUnits is the one
    // that replaces both.
    Wr8(OFF_UNIT_SYSTEM, static_cast<u8>(system));
    return true;
}

void TPgmSettings::RestoreUnits(UnitSysT system) {
    if (system != UNIT_SYS_US && system != UNIT_SYS_METRIC) {
        Q_FAIL(kModule);
        return;
    }
    Wr8(OFF_UNIT_SYSTEM, static_cast<u8>(system));
    std::memcpy(m_image + OFF_UNIT_PREF, system == UNIT_SYS_US ? kUsUnits : kMetricUnits, PARAM_TYPE_COUNT);
}

bool TPgmSettings::PutUnitPref(ParamTypeT param, UmT unit) {
    if (!CheckWritable()) return false;
    if (param >= PARAM_TYPE_COUNT) {
        Q_FAIL(kModule);
        return false;
    }
    // Both systems are searched, so a metric unit can be preferred in a US program and the other
    // way round.
    for (UnitSysT sys : {UNIT_SYS_METRIC, UNIT_SYS_US}) {
        std::vector<UmT> units;
        TDataDef::GetParamSupportedUnits(param, sys, units);
        for (UmT u : units) {
            if (u == unit) {
                Wr8(OFF_UNIT_PREF + param, static_cast<u8>(unit));
                return true;
            }
        }
    }
    return false;
}

// ---- log channels ----

bool TPgmSettings::GetLogChanSetupInfo(unsigned char c, LogChanStruct& chan) const {
    if (c >= NUM_LOG_CHANNELS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = OFF_LOG_CHAN + LOG_CHAN_SIZE * c;
    chan.source = Rd8(off);
    chan.sensorType = Rd8(off + 1);
    chan.param = Rd8(off + 2);
    chan.logIntvl = Rd8(off + 3);
    chan.alarmLogIntvl = Rd8(off + 4);
    // The struct is filled in even for a free channel; false tells the caller that the channel is
    // free, or that c was out of range and nothing was filled.
    return chan.source < FREE_SOURCE;
}

void TPgmSettings::CopyLogChannels(LogChanStruct* dst) const {
    if (!dst) {
        Q_FAIL(kModule);
        return;
    }
    for (u32 c = 0; c < NUM_LOG_CHANNELS; ++c) GetLogChanSetupInfo(static_cast<unsigned char>(c), dst[c]);
}

u32 TPgmSettings::GetNumLogChannels(DataSourceT src) const {
    u32 n = 0;
    for (u32 c = 0; c < NUM_LOG_CHANNELS; ++c) {
        const u8 source = Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * c);
        // Counting ends at the first free channel. A gap would hide the channels behind it, so the
        // count relies on SortLogChannels having moved the free ones to the end.
        if (source == FREE_SOURCE) break;
        if (src == DATA_SRC_ALL || source == src) ++n;
    }
    return n;
}

bool TPgmSettings::PutLogChanSetupInfo(unsigned char c, LogChanStruct& chan) {
    if (!CheckWritable()) return false;
    if (c >= NUM_LOG_CHANNELS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = OFF_LOG_CHAN + LOG_CHAN_SIZE * c;
    // Freeing a channel skips the checks below and ignores the other members of chan.
    if (chan.source == FREE_SOURCE) {
        const u8 freeChan[LOG_CHAN_SIZE] = {FREE_SOURCE, SENSOR_NOT_ASSIGNED, 0, 15, 15};
        std::memcpy(m_image + off, freeChan, LOG_CHAN_SIZE);
        return true;
    }
    const TDataDef::DataSrcDefStruct* src = TDataDef::GetDataSrcDef(chan.source);
    if (!src) {
        Q_FAIL(kModule);
        return false;
    }
    const TDataDef::SensorDefStruct* sensor = nullptr;
    for (u32 i = 0; i < src->numSensorDefs; ++i) {
        if (src->sensorDefs[i]->type == chan.sensorType) sensor = src->sensorDefs[i];
    }
    if (!sensor || !TDataDef::HasParam(sensor, chan.param)) return false;
    for (u8 intvl : {chan.logIntvl, chan.alarmLogIntvl}) {
        // An interval must divide the hour evenly: 15 passes, 7 leaves 4 and is refused. Zero is
        // tested first because it cannot be a divisor.
        if (intvl == 0 || 60 % intvl != 0) return false;
    }
    Wr8(off, chan.source);
    Wr8(off + 1, chan.sensorType);
    Wr8(off + 2, chan.param);
    Wr8(off + 3, chan.logIntvl);
    Wr8(off + 4, chan.alarmLogIntvl);
    return true;
}

void TPgmSettings::ExchangeRecords(u32 base, u32 size, u32 i, u32 j) {
    // The buffer has the size of a channel alarm, so this works for records up to that size; the
    // log channel and system alarm records are shorter.
    u8 tmp[CHAN_ALARM_SIZE];
    std::memcpy(tmp, m_image + base + size * i, size);
    std::memmove(m_image + base + size * i, m_image + base + size * j, size);
    std::memcpy(m_image + base + size * j, tmp, size);
}

// Exchanges two log channels and keeps every reference on its channel: the
// sources of the six analog outputs and the channels of the alarms.
void TPgmSettings::ExchangeLogChannels(u32 i, u32 j) {
    ExchangeRecords(OFF_LOG_CHAN, LOG_CHAN_SIZE, i, j);
    for (u32 base : {OFF_AO_INT, OFF_AO}) {
        for (u32 c = 0; c < 3; ++c) {
            const u32 off = base + AO_SIZE * c;
            const u8 src = Rd8(off + 1);
            // The two tests must exclude each other. With i = 2 and j = 5, a source of 2 becomes
            // 5, and a second independent test would turn it straight back into 2.
            if (src == i) {
                Wr8(off + 1, static_cast<u8>(j));
            } else if (src == j) {
                Wr8(off + 1, static_cast<u8>(i));
            }
            // Applies to all six outputs on every exchange, including those that refer to neither
            // channel: a source that is not a channel number clears the first byte of the output's
            // record.
            if (Rd8(off + 1) >= NUM_LOG_CHANNELS) Wr8(off, 0);
        }
    }
    for (u32 a = 0; a < NUM_ALARMS; ++a) {
        const u32 off = OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a;
        const u8 chan = Rd8(off);
        if (chan == i) {
            Wr8(off, static_cast<u8>(j));
        } else if (chan == j) {
            Wr8(off, static_cast<u8>(i));
        }
    }
}

void TPgmSettings::SortLogChannels() {
    if (!CheckWritable()) return;
    auto src = [this](u32 c) { return Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * c); };
    auto type = [this](u32 c) { return Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * c + 1); };
    auto param = [this](u32 c) { return Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * c + 2); };
    // Orders by source, then sensor type, then parameter, one key per pass. A later pass swaps
    // only channels whose earlier keys are equal, so it cannot undo the grouping already made.
    // Free channels, with source 255, end up last.
    for (int pass = 0; pass < 3; ++pass) {
        for (u32 i = 0; i + 1 < NUM_LOG_CHANNELS; ++i) {
            for (u32 j = i + 1; j < NUM_LOG_CHANNELS; ++j) {
                bool swap = false;
                if (pass == 0) swap = src(j) < src(i);
                if (pass == 1) swap = src(j) == src(i) && type(j) < type(i);
                if (pass == 2) swap = src(j) == src(i) && type(j) == type(i) && param(j) < param(i);
                // Goes through ExchangeLogChannels rather than a plain record swap; otherwise
                // outputs and alarms would end up pointing at another channel's data.
                if (swap) ExchangeLogChannels(i, j);
            }
        }
    }
    // Alarms left on a free channel (or on no channel at all) go.
    for (u32 a = 0; a < NUM_ALARMS; ++a) {
        const u8 chan = Rd8(OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a);
        if (chan == UNUSED_SLOT) continue;
        if (chan < NUM_LOG_CHANNELS && src(chan) != FREE_SOURCE) continue;
        ChanAlarmStruct cleared = {};
        cleared.logChan = UNUSED_SLOT;
        // An unused channel number takes the clearing path, which can fail only on a read-only
        // program or a bad index, and both are excluded by now.
        if (!PutChanAlarm(static_cast<unsigned char>(a), cleared)) {
            Q_FAIL(kModule);
            return;
        }
    }
    // Clearing may have left holes between the alarms; sorting moves them to the end, where the
    // counting loop expects them.
    SortChanAlarms();
}

// ---- alarms ----

void TPgmSettings::ClearChanAlarm(u32 a) {
    const u32 off = OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a;
    Wr8(off, UNUSED_SLOT);
    Wr8(off + 1, 0);
    WrF32(off + 2, 0.0f);
    WrF32(off + 6, 0.0f);
    // An empty alarm still holds a rate period of 60; the other values are 0 and the channel is
    // 255.
    Wr16(off + 10, 60);
    Wr32(off + 12, 0);
}

bool TPgmSettings::GetChanAlarm(unsigned char a, ChanAlarmStruct& alarm) const {
    if (a >= NUM_ALARMS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a;
    alarm.logChan = Rd8(off);
    alarm.type = Rd8(off + 1);
    alarm.trigger = RdF32(off + 2);
    alarm.deadband = RdF32(off + 6);
    alarm.ratePeriod = Rd16(off + 10);
    alarm.action = Rd32(off + 12);
    return alarm.logChan != UNUSED_SLOT;
}

u32 TPgmSettings::GetNumChannelAlarms(DataSourceT src) const {
    u32 n = 0;
    for (u32 a = 0; a < NUM_ALARMS; ++a) {
        const u8 chan = Rd8(OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a);
        // Stops at the first unused slot, so the alarms must be sorted for the count to be
        // complete.
        if (chan == UNUSED_SLOT) break;
        if (src == DATA_SRC_ALL) {
            ++n;
        } else if (chan < NUM_LOG_CHANNELS && Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * chan) == src) {
            ++n;
        }
    }
    return n;
}

bool TPgmSettings::PutChanAlarm(unsigned char a, ChanAlarmStruct& alarm) {
    if (!CheckWritable()) return false;
    if (a >= NUM_ALARMS) {
        Q_FAIL(kModule);
        return false;
    }
    if (alarm.logChan == UNUSED_SLOT) {
        ClearChanAlarm(a);
        return true;
    }
    if (alarm.logChan >= NUM_LOG_CHANNELS) return false;
    // The channel must already be in use: a free one has source 255 and fails here. Log channels
    // therefore have to be set before the alarms that watch them.
    if (Rd8(OFF_LOG_CHAN + LOG_CHAN_SIZE * alarm.logChan) > DATA_SRC_IO_MODULE) return false;
    if (alarm.type >= 5) return false;
    if (alarm.ratePeriod < MIN_RATEPERIOD_MINUTES || alarm.ratePeriod > MAX_RATEPERIOD_MINUTES) return false;
    if (alarm.action >= 20) return false;
    const u32 off = OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a;
    Wr8(off, alarm.logChan);
    Wr8(off + 1, alarm.type);
    WrF32(off + 2, alarm.trigger);
    WrF32(off + 6, alarm.deadband);
    Wr16(off + 10, alarm.ratePeriod);
    Wr32(off + 12, alarm.action);
    return true;
}

void TPgmSettings::SortChanAlarms() {
    if (!CheckWritable()) return;
    auto chan = [this](u32 a) { return Rd8(OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a); };
    auto type = [this](u32 a) { return Rd8(OFF_CHAN_ALARM + CHAN_ALARM_SIZE * a + 1); };
    for (int pass = 0; pass < 2; ++pass) {
        for (u32 i = 0; i + 1 < NUM_ALARMS; ++i) {
            for (u32 j = i + 1; j < NUM_ALARMS; ++j) {
                // The first pass groups by channel with unused slots (255) last; the second orders
                // types within one channel. Alarms are not referred to by index within these
                // records, so a plain record exchange suffices.
                const bool swap = pass == 0 ? chan(j) < chan(i) : chan(j) == chan(i) && type(j) < type(i);
                if (swap) ExchangeRecords(OFF_CHAN_ALARM, CHAN_ALARM_SIZE, i, j);
            }
        }
    }
}

bool TPgmSettings::GetSysAlarm(unsigned char a, SysAlarmStruct& alarm) const {
    if (a >= NUM_ALARMS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = OFF_SYS_ALARM + SYS_ALARM_SIZE * a;
    alarm.id = Rd8(off);
    alarm.action = Rd32(off + 1);
    return alarm.id != UNUSED_SLOT;
}

u32 TPgmSettings::GetNumSystemAlarms() const {
    u32 n = 0;
    while (n < NUM_ALARMS && Rd8(OFF_SYS_ALARM + SYS_ALARM_SIZE * n) != UNUSED_SLOT) ++n;
    return n;
}

bool TPgmSettings::PutSysAlarm(unsigned char a, SysAlarmStruct& alarm) {
    if (!CheckWritable()) return false;
    if (a >= NUM_ALARMS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = OFF_SYS_ALARM + SYS_ALARM_SIZE * a;
    // Clearing also zeroes the action, so empty slots have equal bytes and do not affect the
    // program id by what they held before.
    if (alarm.id == UNUSED_SLOT) {
        Wr8(off, UNUSED_SLOT);
        Wr32(off + 1, 0);
        return true;
    }
    if (alarm.id >= 9 || alarm.action > 19) return false;
    Wr8(off, alarm.id);
    Wr32(off + 1, alarm.action);
    return true;
}

void TPgmSettings::SortSysAlarms() {
    if (!CheckWritable()) return;
    for (u32 i = 0; i + 1 < NUM_ALARMS; ++i) {
        for (u32 j = i + 1; j < NUM_ALARMS; ++j) {
            // Unused slots carry id 255 and sink to the end, which GetNumSystemAlarms needs
            // because it stops at the first one.
            if (Rd8(OFF_SYS_ALARM + SYS_ALARM_SIZE * j) < Rd8(OFF_SYS_ALARM + SYS_ALARM_SIZE * i)) {
                ExchangeRecords(OFF_SYS_ALARM, SYS_ALARM_SIZE, i, j);
            }
        }
    }
}

// ---- the field table ----

bool TPgmSettings::CheckIndex(const FieldDef& d, u32 idx) const {
    // The limit is the record count of the field's block, so the same index can be good for one
    // field and an assertion failure for another.
    if (idx >= kBlocks[d.block].count) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TPgmSettings::CheckWritable() const {
    if (m_readOnly) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

u32 TPgmSettings::FieldOffset(const FieldDef& d, u32 idx) const {
    const BlockDef& b = kBlocks[d.block];
    // In the blocks whose base and stride are 0 this reduces to the field's own absolute offset,
    // whatever the index.
    return b.base + b.stride * idx + d.offset;
}

f64 TPgmSettings::ReadRaw(const FieldDef& d, u32 off, u32 idx) const {
    switch (d.store) {
    case ST_U8: return Rd8(off);
    case ST_U16: return Rd16(off);
    // The cast restores the sign: stored 0xFFFF reads as -1, not 65535.
    case ST_S16: return static_cast<s16>(Rd16(off));
    case ST_U32: return Rd32(off);
    case ST_F32: return RdF32(off);
    case ST_BIT: {
        // A bit is either fixed by the field row or chosen by the channel number, in which case
        // the channels share one byte.
        const u32 bit = d.aux == BIT_BY_INDEX ? idx : d.aux;
        return (Rd8(off) >> bit) & 1;
    }
    }
    return 0;
}

// Stores a value already in stored form and does no checking. Integer values must fit the store
// before they come here, since the casts do not protect against overflow.
void TPgmSettings::WriteRaw(const FieldDef& d, u32 off, u32 idx, f64 raw) {
    switch (d.store) {
    case ST_U8: Wr8(off, static_cast<u8>(raw)); break;
    case ST_U16: Wr16(off, static_cast<u16>(raw)); break;
    case ST_S16: Wr16(off, static_cast<u16>(static_cast<s16>(raw))); break;
    case ST_U32: Wr32(off, static_cast<u32>(raw)); break;
    case ST_F32: WrF32(off, static_cast<f32>(raw)); break;
    case ST_BIT: {
        const u32 bit = d.aux == BIT_BY_INDEX ? idx : d.aux;
        const u8 mask = static_cast<u8>(1u << bit);
        // Reads the byte back first so that the neighbouring bits, which belong to other settings
        // or channels, survive.
        Wr8(off, static_cast<u8>(raw != 0 ? (Rd8(off) | mask) : (Rd8(off) & ~mask)));
        break;
    }
    }
}

f64 TPgmSettings::GetField(PgmFieldT id, u32 idx) const {
    const FieldDef& d = kFields[id];
    if (!CheckIndex(d, idx)) return 0;
    const f64 raw = ReadRaw(d, FieldOffset(d, idx), idx);
    // Floats and bits leave here unscaled; the flags and scales below apply to integer stores
    // only.
    if (d.store == ST_F32 || d.store == ST_BIT) return raw;
    if (d.flags & F_GET_BOOL) return raw != 0 ? 1 : 0;
    if (d.flags & F_GET_PLUS1) return raw + 1;
    // The double interface divides in f64 and the float one in f32, matching the precision
    // PutField uses when it scales the value back.
    if (kDoubleIface[id]) return raw / static_cast<f64>(d.scale);
    if (d.floatIface) return static_cast<f32>(raw) / d.scale;
    return raw;
}

bool TPgmSettings::PutField(PgmFieldT id, u32 idx, f64 value) {
    const FieldDef& d = kFields[id];
    if (!CheckIndex(d, idx)) return false;
    // Fields flagged F_NO_RO can be written even in a read-only program such as the live one.
    if (!(d.flags & F_NO_RO) && !CheckWritable()) return false;
    const u32 off = FieldOffset(d, idx);
    const f32 fv = static_cast<f32>(value);
    // A float field is narrowed to f32 before the checks, so the value judged is the value stored.
    // The double field on the next line keeps its full precision.
    f64 v = d.floatIface ? static_cast<f64>(fv) : value;
    if (kDoubleIface[id]) v = value;

    switch (d.check) {
    case CK_ANY: break;
    case CK_RANGE:
        if (d.floatIface) {
            // Written as a negated inside test so that NaN, for which both comparisons are false,
            // is refused.
            if (!(fv >= static_cast<f32>(d.lo) && fv <= static_cast<f32>(d.hi))) return false;
        } else if (!(v >= d.lo && v <= d.hi)) {
            return false;
        }
        break;
    case CK_ASSERT_MAX:
        // A value outside these limits raises an assertion, unlike CK_RANGE, which refuses it
        // without one.
        if (v < d.lo || v > d.hi) {
            Q_FAIL(kModule);
            return false;
        }
        break;
    case CK_MEDIAN:
        if (!IsMedianSize(v)) return false;
        break;
    case CK_VOLUME:
        if (!IsVolumeUnit(v)) return false;
        break;
    case CK_NONZERO:
        if (fv == 0) return false;
        break;
    case CK_DUZ_SRC:
        // An unsuitable source is not refused: it is replaced by DATA_SRC_NONE and the call
        // succeeds.
        if (!(v >= DATA_SRC_PORT1 && v <= DATA_SRC_PORT4) && v != DATA_SRC_NONE) v = DATA_SRC_NONE;
        break;
    // The caller's value is ignored and the field's default is written.
    case CK_FORCED: v = d.def; break;
    case CK_INREJ_SIZE: {
        if (!(v >= d.lo && v <= d.hi)) return false;
        // An unchanged size returns at once and leaves the two counts alone.
        if (v == ReadRaw(d, off, idx)) return true;
        WriteRaw(d, off, idx, v);
        // The two counts must stay below the new size together.
        const u32 up = Rd8(off + 1);
        const u32 low = Rd8(off + 2);
        // A size of 7 with counts 4 and 3 leaves no sample over, so both counts become 0; with 3
        // and 3 they are kept.
        if (up + low >= static_cast<u32>(v)) {
            Wr8(off + 1, 0);
            Wr8(off + 2, 0);
        }
        return true;
    }
    case CK_INREJ_UP:
        // The three bytes lie in the order size, upper count, lower count. From the upper count,
        // the lower one is the next byte and the size the one before; the lower count's check
        // reaches back one and two bytes.
        if (!(v + Rd8(off + 1) < Rd8(off - 1))) return false;
        break;
    case CK_INREJ_LOW:
        if (!(v + Rd8(off - 1) < Rd8(off - 2))) return false;
        break;
    case CK_ABOVE_MIN: {
        // The minimum distance lies 4 bytes before the maximum.
        const f32 minDist = RdF32(off - 4);
        // The maximum must be strictly above the stored minimum, so when both change, the order in
        // which they are written can decide whether this succeeds.
        if (!(fv > minDist && fv <= static_cast<f32>(d.hi))) return false;
        break;
    }
    }

    f64 raw = v;
    if (d.store == ST_F32) {
        raw = fv;
    } else if (d.store == ST_BIT) {
        // With F_BIT_ONE only the value 1 sets the bit, and 2 clears it; without the flag any
        // nonzero value sets it.
        raw = (d.flags & F_BIT_ONE) ? (v == 1 ? 1 : 0) : (v != 0 ? 1 : 0);
    } else if (d.floatIface) {
        // Scaled in the precision of the interface, then to an integer.
        const f64 scaled = kDoubleIface[id] ? v * static_cast<f64>(d.scale) : static_cast<f64>(fv * d.scale);
        // A scaled value of 2.5 is stored as 3 with F_ROUND and as 2 without it; -2.5 gives -3 or
        // -2.
        raw = (d.flags & F_ROUND) ? std::round(scaled) : std::trunc(scaled);
        // A value that does not fit the field is refused, never wrapped.
        if (!FitsStore(d.store, raw)) return false;
    }
    WriteRaw(d, off, idx, raw);
    // Sent after the write, so the new value is already in the image when the command is raised.
    // The refusals above and the early returns of CK_INREJ_SIZE do not reach it.
    if (d.flags & F_BUBBLER) TBubblerCmdSink::SetBubblerDataCmd(d.aux, static_cast<u8>(idx));
    return true;
}

void TPgmSettings::RestoreBlock(PgmBlockT block, u32 idx) {
    if (idx >= kBlocks[block].count) {
        Q_FAIL(kModule);
        return;
    }
    // A bit byte of the block's own defaults as a whole byte: the bits that
    // no setting names are cleared too.
    for (u32 id = 0; id < FLD_COUNT; ++id) {
        const FieldDef& d = kFields[id];
        // Bits chosen by channel are left out because their byte also holds the other channels'
        // settings.
        if (d.block == block && d.store == ST_BIT && d.aux != BIT_BY_INDEX) Wr8(FieldOffset(d, idx), 0);
    }
    // A separate loop is needed: clearing a byte while defaults are being written would wipe a bit
    // just set by another field in the same byte.
    for (u32 id = 0; id < FLD_COUNT; ++id) {
        const FieldDef& d = kFields[id];
        if (d.block != block) continue;
        // With F_DEF_INDEX the default follows the record: a default of 1 becomes 3 for index 2.
        const f64 def = (d.flags & F_DEF_INDEX) ? d.def + idx : d.def;
        // Defaults are kept in stored form, so they bypass scaling and the range checks of
        // PutField.
        WriteRaw(d, FieldOffset(d, idx), idx, def);
    }
}

void TPgmSettings::RestoreBit(PgmFieldT id, u32 c) {
    const FieldDef& d = kFields[id];
    if (!CheckIndex(d, c)) return;
    // Always writes 0 rather than the row's default, and touches this channel's bit alone.
    WriteRaw(d, FieldOffset(d, c), c, 0);
}

void TPgmSettings::RestoreDI(u32 c) {
    RestoreBit(FLD_DiEn, c);
    RestoreBit(FLD_DiTrig, c);
    // This block has a single record shared by the inputs, so restoring one input also resets it
    // for the others.
    RestoreBlock(BK_MOD_VOLREF, 0);
}

void TPgmSettings::RestoreIntDI(u32 c) {
    RestoreBit(FLD_DiIntEn, c);
    RestoreBit(FLD_DiIntTrig, c);
    RestoreBlock(BK_INT_VOLREF, 0);
}

// ---- hand-written accessors ----

u8 TPgmSettings::GetVukoNumSamples(u32 p) {
    const FieldDef& d = kFields[FLD_VkNumSamples];
    if (!CheckIndex(d, p)) return VUKO_NUM_SAMPLES_MIN;
    const u32 off = FieldOffset(d, p);
    const u8 n = Rd8(off);
    if (n < VUKO_NUM_SAMPLES_MIN || n > VUKO_NUM_SAMPLES_MAX) {
        // The getter repairs a value outside the limits in the image itself, which is why it is
        // not const. The program id is stale after such a repair until it is recomputed.
        Wr8(off, VUKO_NUM_SAMPLES_MIN);
        return VUKO_NUM_SAMPLES_MIN;
    }
    return n;
}

f32 TPgmSettings::GetFlowPdArg(u32 p, u32 i) const {
    if (p >= NUM_SENSOR_PORTS || i >= NUM_PD_ARGS) {
        Q_FAIL(kModule);
        return 0;
    }
    // The arguments are packed floats from byte 3 of the port's record: argument 2 starts at byte
    // 11. The flow table follows from byte 23.
    return RdF32(OFF_FLOW + FLOW_SIZE * p + 3 + 4 * i);
}

bool TPgmSettings::PutFlowPdArg(u32 p, u32 i, f32 value) {
    if (p >= NUM_SENSOR_PORTS) {
        Q_FAIL(kModule);
        return false;
    }
    if (!CheckWritable()) return false;
    // A bad argument number is refused without an assertion, while a bad port number raises one.
    if (i >= NUM_PD_ARGS) return false;
    WrF32(OFF_FLOW + FLOW_SIZE * p + 3 + 4 * i, value);
    return true;
}

u8* TPgmSettings::GetFlowTablePtr(u32 p) {
    if (p >= NUM_SENSOR_PORTS) {
        Q_FAIL(kModule);
        return nullptr;
    }
    // Points into the image. Writes through it pass no check and leave the id stale, and the
    // pointer is valid only as long as this object.
    return m_image + OFF_FLOW + FLOW_SIZE * p + 23;
}

// The cast only reuses the offset code; the result is const again, so a const program cannot be
// altered through it.
const u8* TPgmSettings::GetFlowTablePtr(u32 p) const { return const_cast<TPgmSettings*>(this)->GetFlowTablePtr(p); }

void TPgmSettings::RestoreFlow(u32 p) {
    if (p >= NUM_SENSOR_PORTS) {
        Q_FAIL(kModule);
        return;
    }
    RestoreBlock(BK_FLOW, p);
    const u32 off = OFF_FLOW + FLOW_SIZE * p;
    // The arguments and the table are filled here after the table-driven defaults: the first
    // argument is 12, the rest and the table are 0.
    WrF32(off + 3, 12.0f);
    for (u32 i = 1; i < NUM_PD_ARGS; ++i) WrF32(off + 3 + 4 * i, 0.0f);
    std::memset(m_image + off + 23, 0, FLOW_TABLE_SIZE);
}

bool TPgmSettings::PutSensorTypeFromPortAssign(u32 p, SensorTypeT type) {
    if (p >= NUM_SENSOR_PORTS) {
        Q_FAIL(kModule);
        return false;
    }
    const u32 off = kBlocks[BK_ASSIGN].base + kBlocks[BK_ASSIGN].stride * p;
    // The record pairs the port's own number with the sensor type, 4 bytes each.
    Wr32(off, p);
    Wr32(off + 4, type);
    return true;
}

// ---- verification ----

void TPgmSettings::SetLivePgm(const TPgmSettings* live) { livePgmG.store(live); }

const TPgmSettings& TPgmSettings::LivePgm() {
    const TPgmSettings* live = livePgmG.load();
    if (live) return *live;
    // Stands in until a live program is registered. It is built once, on first need, and holds the
    // defaults.
    static const TPgmSettings defaults(1);
    return defaults;
}

void TPgmSettings::Verify(char& valid, char& destructive, char& sensorChanged) const {
    Verify(LivePgm(), valid, destructive, sensorChanged);
}

// Runs through all checks instead of stopping at the first failure, so destructive can be set for
// an invalid program; callers must look at valid first. Sensor changes are only ever set to 1
// here, never cleared, so the caller has to pass sensorChanged as 0.
void TPgmSettings::Verify(const TPgmSettings& live, char& valid, char& destructive, char& sensorChanged) const {
    valid = 1;
    destructive = 0;
    for (u32 c = 0; c < NUM_LOG_CHANNELS; ++c) {
        LogChanStruct mine, theirs;
        GetLogChanSetupInfo(static_cast<unsigned char>(c), mine);
        live.GetLogChanSetupInfo(static_cast<unsigned char>(c), theirs);
        // A free channel is valid too. Comparing it with the live one makes adding or removing a
        // channel destructive, and so does moving it to another position.
        if (mine.source <= DATA_SRC_IO_MODULE || mine.source == FREE_SOURCE) {
            if (mine.source != theirs.source) destructive = 1;
        } else {
            valid = 0;
        }
        if (mine.sensorType >= SENSOR_NOT_ASSIGNED && mine.sensorType <= SENSOR_BUBBLER) {
            if (mine.sensorType != theirs.sensorType) {
                destructive = 1;
                sensorChanged = 1;
            }
        } else {
            valid = 0;
        }
        // An unassigned sensor has no definition to look a parameter up in, so its parameter is
        // neither checked nor compared.
        if (mine.sensorType >= SENSOR_LOGGER && mine.sensorType <= SENSOR_BUBBLER) {
            if (TDataDef::HasParam(TDataDef::GetSensorDef(mine.sensorType), mine.param)) {
                if (mine.param != theirs.param) destructive = 1;
            } else {
                valid = 0;
            }
        }
    }
    for (u32 p = 0; p < NUM_SENSOR_PORTS; ++p) {
        if (Outside(GetUlvexSediment(p), ULVEX_SEDIMENT_MIN, ULVEX_SEDIMENT_MAX)) valid = 0;
        if (Outside(GetBubblerSediment(p), BUBBLER_SEDIMENT_MIN, BUBBLER_SEDIMENT_MAX)) valid = 0;
        if (Outside(GetBubblerLevelAdjust(p), BUBBLER_LVL_ADJST_MIN, BUBBLER_LVL_ADJST_MAX)) valid = 0;
        if (Outside(GetBubblerSensorOffset(p), BUBBLER_SENSE_OFFSET_MIN, BUBBLER_SENSE_OFFSET_MAX)) valid = 0;
        const u8 rate = GetBubbleRate(p);
        // Zero is named on its own because the unsigned rate has no lower limit constant here.
        if (rate == 0 || rate > BUBBLER_BUBBLE_RATE_MAX) valid = 0;
        const u8 purge = GetBubblerAutoPurgeInt(p);
        if (purge < BUBBLER_AUTOPURGE_INT_MIN || purge > BUBBLER_AUTOPURGE_INT_MAX) valid = 0;
        if (Outside(GetBubblerUserCalibrate(p), BUBBLER_LVL_CAL_MIN, BUBBLER_LVL_CAL_MAX)) valid = 0;
    }
    // Each calibration is checked against the scale it will be used with:
    // this program's.
    f32 gain, offset;
    for (u32 c = 0; c < 3; ++c) {
        // Outputs of the module and the internal board have separate manufacturing lines, so each
        // group asks for its own before its measurements are judged.
        TIoCalCheck::GetAOMfgCal(TIoCalCheck::BOARD_MODULE, c, gain, offset);
        if (!TIoCalCheck::VerifyAO(GetAOChanMeasuredLow(c), GetAOChanMeasuredHigh(c), GetAOChanScale(c), gain,
                                   offset)) {
            valid = 0;
        }
    }
    for (u32 c = 0; c < 2; ++c) {
        if (!TIoCalCheck::VerifyAI(GetAIChanLowCalAdcCnt(c), GetAIChanHighCalAdcCnt(c), GetAIChanScale(c))) valid = 0;
        // A new parameter type on an analog input is destructive even if the log channels are
        // unchanged; the internal input is treated the same way at the end.
        if (GetAIChanParamType(c) != live.GetAIChanParamType(c)) destructive = 1;
    }
    if (!TIoCalCheck::VerifyAI(GetAIIntChanLowCalAdcCnt(), GetAIIntChanHighCalAdcCnt(), GetAIIntChanScale())) {
        valid = 0;
    }
    for (u32 c = 0; c < 3; ++c) {
        TIoCalCheck::GetAOMfgCal(TIoCalCheck::BOARD_INTERNAL, c, gain, offset);
        if (!TIoCalCheck::VerifyAO(GetAOIntChanMeasuredLow(c), GetAOIntChanMeasuredHigh(c), GetAOIntChanScale(c),
                                   gain, offset)) {
            valid = 0;
        }
    }
    if (GetAIIntChanParamType() != live.GetAIIntChanParamType()) destructive = 1;
}
