/*
 * Spells out each plain setting of the program image once, as a row that the user of the table
 * expands by passing its own macros to PGM_FIELDS. The macro chosen for a row decides which
 * accessors exist, with an underscore where a name is absent. Block, offset and storage locate the
 * bytes, scale relates the stored integer to the interface value, and check, lo, hi, flags and aux
 * steer the setter. Expansions with different macros see the same rows in the same order, so ids,
 * accessors and defaults stay in step. A changed offset or storage type reads other bytes of an
 * image already stored.
 */
#pragma once
#include <limits>

#include "PgmLimits.h"
#include "Types.h"

// The settings of the program image that follow the common getter and setter
// rules, one row each: where the field lies, how it is stored, its default and
// what its setter accepts. TPgmSettings defines its named accessors and its
// block restores from this one table, so every range lives here only.

// Blocks: base offset, stride and count of the repeated areas of the image.
enum PgmBlockT : u8 {
    // The rows fill 97 bytes without a gap, from offset 0 to the 16-bit value at 95. Several
    // values are kept as integers times 100: the default 9500 of KvPmr1Max reads as 95.0 and the
    // 9999 of KvNos1Max as 99.99. Floats also lie on odd offsets such as 63, so they have to be
    // assembled from bytes and not read through an f32 pointer.
    BK_KIRVAN,
    // The rows fill 33 bytes without a gap. VkSiteCoef has a finer scale than its neighbours: the
    // stored default 110 divided by 10000 is 0.011. VkNumSamples gets only its setter from the
    // table, so a change to its offset or storage must also be made in the getter written by hand.
    BK_VUKO,
    // The rows fill 51 bytes. The byte at offset 4 is shared by five switches on bits 0, 3, 4, 5
    // and 6, of which only bit 0 is set by default, so writing one switch must keep the others.
    // The thresholds are stored times 10, so 90 reads as 9.0. The RO rows get no setter from this
    // table.
    BK_PIREL,
    // The rows fill 29 bytes. Some fields are checked against each other and not just against
    // constants: the three rejection filter bytes at 10 to 12, and the maximum distance at 23
    // against the minimum at 19. Whether a setter accepts a value here can therefore depend on
    // which setter ran before it.
    BK_ULVEX,
    // Two bytes for each entry. The second is a CK_FORCED field, so only the first, which takes 0
    // or 1, can really be changed through its setter.
    BK_PH,
    // The rows name only offsets 0 to 2 and 263. The 260 bytes from 3 to 262 are not free space:
    // the flow arguments and table handled by hand lie in this block, so a new row must not be
    // placed there without checking that code.
    BK_FLOW,
    // Fifteen bytes for each channel, holding two calibration points: counts at 3 and 5, process
    // values at 7 and 11. Both counts default to 0xFFFF, so high minus low is 0 and a line through
    // the two points has no slope until they are set.
    BK_AI,
    // Twenty-four bytes for each channel: four single bytes, then five floats from offset 4. The
    // rows come from PGM_AO_FIELDS, which pastes the names together: ID Ao and NAME AOChan give
    // the field AoEn with GetAOChanEn and PutAOChanEn. Loop power defaults to 1 here.
    BK_AO,
    // Takes the same 24-byte layout from PGM_AO_FIELDS, with names such as GetAOIntChanEn and a
    // loop power default of 0. Any edit to an offset, range or default in that macro changes this
    // block and BK_AO together.
    BK_AOINT,
    // Here the index picks a bit and not a byte: index 2 of DoEn is mask 0x04 at offset 2785. The
    // four bytes at 2785, 2786, 2787 and 2789 have room for eight channels each, and storing one
    // channel must leave the other seven bits as they were.
    BK_MOD_BITS,
    // One whole byte at 2788, read and written without an index, although it lies between the bit
    // bytes of BK_MOD_BITS. Copying the span from 2785 to 2789 in one piece would therefore carry
    // this byte along.
    BK_MOD_VOLREF,
    // Six bytes from 2790 to 2795, directly after the relay bits at 2789. The float interval
    // starts at 2792 and ends where BK_INTAI begins, 2792 + 4 = 2796, so no field here can grow
    // without running into the next block.
    BK_PACING,
    // Twenty-five bytes from 2796 to 2820. The first seven fields repeat the layout of a BK_AI
    // channel: offset 3 there is 2799 here, and offset 11 is 2807. The input type and the pulse
    // settings follow from 2811 and have no counterpart in BK_AI. The accessors take no index.
    BK_INTAI,
    // Bits chosen by channel index, as in BK_MOD_BITS, but the bytes come in another order: input
    // enable, trigger, then output enable and relay. The distance to the module fields is not
    // constant, 111 for the output enables (2785 to 2896) and 107 for the input enables (2786 to
    // 2893), so one offset cannot be derived from the other.
    BK_INT_BITS,
    // A single unindexed byte at 2895, wedged between the bit bytes at 2894 and 2896. As on the
    // module side, it directly follows the trigger byte of the digital inputs.
    BK_INT_VOLREF,
    // Three bytes for each totalizer, with the index selecting the entry. Only the unit at offset
    // 1 is restricted; the enable byte and the scaling byte take any u8, so the code that reads
    // them has to cope with every value from 0 to 255.
    BK_TOT,
    // Eleven bytes from 2919 to 2929 for the one totalizer, hence accessors without an index. The
    // volume per pulse is a float at the odd offset 2921. Pulse width and pulse delay are separate
    // 16-bit fields with their own ranges, and each defaults to 100.
    BK_MECH,
    // Nineteen bytes for each entry. All seven rows carry F_NO_RO. Four of them also select a
    // command: 1 for the bubble rate, 2 for the automatic purge switch, 4 for the level adjustment
    // and 5 for the user calibration. Purge interval, sediment and sensor offset are stored
    // without selecting one.
    BK_BUBBLER,
    // Two 32-bit values for each entry, the port and the type. By default entry 3 holds port 3 and
    // type 1, because the port row adds the index to 0 while the type row uses a fixed 1. The port
    // row supplies a default only, so its accessors are not generated here.
    BK_ASSIGN,
    // Two 32-bit values for each entry, interval and end time. Both setters skip the read-only
    // check, so diagnostic logging can still be set up while the program itself is locked. The
    // interval has an upper limit; the end time takes any value.
    BK_DIAG,
    // Equals 20, as the enumerators start at 0 without gaps, and so gives the size of a table with
    // one entry per block. A new block goes before it. Inserting one in the middle renumbers all
    // that follow, so any table indexed by block must be kept in the same order.
    BK_COUNT
};

// How a field is stored in the image (little-endian, unaligned).
enum PgmStoreT : u8 { ST_U8, ST_U16, ST_S16, ST_U32, ST_F32, ST_BIT };

// What a setter accepts.
enum PgmCheckT : u8 {
    // The row's lo and hi are 0 and carry no meaning. The RO and ND rows use it too, simply
    // because they have no generated setter that could check anything. An enable byte with this
    // check may hold nonzero values other than 1.
    CK_ANY,         // any value
    // Both ends are accepted: MtFlowSrc with 0 and 7 takes 7 and refuses 8. Single precision
    // matters at the ends, since the f32 nearest 0.1 is slightly above the double 0.1; compared as
    // doubles, a value typed as exactly the upper limit could be refused.
    CK_RANGE,       // lo..hi inclusive, in single precision for float values
    // For selectors that the caller must already have limited, such as the analog output source
    // with 0 to 15. The rows using it have unsigned interface types, so the lower end needs no
    // test. Pass user input through a check of its own first, because a larger value is not
    // treated as an ordinary refusal.
    CK_ASSERT_MAX,  // 0..hi; a larger value is a broken invariant
    // A set and not a range, so lo and hi stay 0 in these rows. The nonzero sizes are odd, which
    // gives the sorted window one middle sample, the third of five for example. Sizes 1, 4 and 12
    // are not in the set.
    CK_MEDIAN,      // a median filter size: 0, 3, 5, 7, 9, 11
    // Tests membership in a set of unit codes, so the codes need not be adjacent and lo and hi are
    // unused. All rows with this check store one byte and default to 90. FlTotUnit has the same
    // default but no generated setter, so its unit is not checked through this table.
    CK_VOLUME,      // a volume unit: gal, ltr, af, cf, cbm
    // Used by the pacing interval alone. It excludes just the one value: negative and fractional
    // intervals pass, and there is no upper limit, so lo and hi are unused.
    CK_NONZERO,     // anything but 0
    // Replaces instead of refusing: 3 is stored as 3, while 0 and 5 both end up as 255, which is
    // also the default. After the setter has stored a value, the field is one of these five
    // values, and a caller who needs to know what was kept has to read it back.
    CK_DUZ_SRC,     // ports 1 to 4 or 255; anything else stores 255
    // Used by PhAlwaysOn, whose default is 1: a caller passing 0 still gets 1 stored. The setter
    // remains callable, but its argument has no effect on the stored value.
    CK_FORCED,      // stores the default whatever it is given
    // Keeps the rule that upper plus lower count stays below the size. The defaults satisfy it
    // with 4 + 4 = 8 below 16. Where lo..hi allows it, a size of 9 keeps both counts, since 8 is
    // below 9, while a size of 8 clears both. Set the size before the counts, or the counts just
    // written may be lost.
    CK_INREJ_SIZE,  // lo..hi; the two counts are cleared when they no longer fit
    // Tested against the stored size and lower count. With size 16 and lower count 4, 11 passes
    // because 15 is below 16, and 12 fails because 16 is not. To move from 4 and 4 to 12 and 3,
    // lower the lower count first: 12 + 3 = 15 then fits.
    CK_INREJ_UP,    // value + lower count below the filter size
    // The mirror of CK_INREJ_UP, reading the stored upper count. Going from upper 12 and lower 3
    // to upper 3 and lower 12 at size 16 needs the upper count stored first, as 12 + 12 = 24 would
    // fail while 3 + 12 = 15 fits.
    CK_INREJ_LOW,   // value + upper count below the filter size
    // The lower end comes from the image, so the 0 in the row's lo column is not the limit, and a
    // value equal to the minimum fails. When both distances move down, store the minimum first:
    // with a minimum of 50 still stored, a new maximum of 40 would fail, but it passes once the
    // minimum is 10.
    CK_ABOVE_MIN    // above the stored minimum distance, up to hi
};

// The values are single bits combined with OR in one u8, for example 0x01 | 0x40 = 0x41 on the
// RT5300 rows, so a new flag needs an unused bit.
enum PgmFieldFlagT : u8 {
    // Carried by the rows of BK_BUBBLER and BK_DIAG and by no others. Every other generated setter
    // is subject to the read-only flag, so leaving this out of a new row is the protective choice.
    F_NO_RO = 0x01,      // the setter does not check the read-only flag
    // Only VkSiteCoef uses it. Products with a decimal fraction can fall just short of a whole
    // number: in double precision 0.29 * 100 is 28.999999999999996, which becomes 28 toward zero
    // but 29 when rounded. Without the flag, 1.239 at scale 100 is stored as 123.
    F_ROUND = 0x02,      // scaled to the nearest integer instead of toward zero
    // Used by KvVelMethod, whose setter takes only 0 and 1. It matters for a byte that reached the
    // image in another way: a stored 7 still reads as 1, so callers can compare with 1.
    F_GET_BOOL = 0x04,   // the getter returns 1 for any nonzero byte
    // Used by PrLvlAvg: the stored default 15 reads as 16. The getter returns u16, so a stored 255
    // gives 256 and does not wrap to 0. Code that writes the byte directly must store one less
    // than the count it means.
    F_GET_PLUS1 = 0x08,  // the getter returns the stored byte plus one
    // Gives each entry of a block its own default. FlVelSrc adds 1, so entry 0 starts with 1 and
    // entry 3 with 4; the port of BK_ASSIGN adds 0, so entry 3 starts with 3.
    F_DEF_INDEX = 0x10,  // the default is the block index plus the given value
    // Used by the trigger type of both boards' digital inputs. A value of 2 clears the bit here,
    // so the argument is not treated as a plain nonzero test.
    F_BIT_ONE = 0x20,    // the bit is set for exactly 1 and cleared otherwise
    // Gives aux a second meaning, the command code, where a ST_BIT row uses it as a bit number; a
    // row therefore cannot be both. A refused value selects nothing. In a BK_BUBBLER row without
    // this flag, the 0 in aux is a filler and not a command.
    F_BUBBLER = 0x40     // an accepted value selects the RT5300 command in aux
};

// aux of a ST_BIT field: the bit number, or this for "bit = channel index".
constexpr u8 BIT_BY_INDEX = 0xFF;

// Lets a field with only a lower limit keep the ordinary CK_RANGE check. UlZeroLvlDist uses it
// with lo 0: 0 and any larger f32 pass, infinity included because the upper end is inclusive, and
// -0.5 is refused.
constexpr f32 kNoUpperLimit = std::numeric_limits<f32>::infinity();
// The default of the measured low and high values of the analog outputs on both boards, marking
// them as not yet measured. NaN is unequal to everything, itself included, so test for it with
// isnan and not with ==. It also lies in no lo..hi range, so it cannot be checked like a measured
// value, and arithmetic with it yields NaN again.
constexpr f32 kUncalibrated = std::numeric_limits<f32>::quiet_NaN();

// Row: id, getter, setter, interface type, block, offset in the block, storage,
// scale, default (stored units), check, lo, hi, flags, aux.
// RW: indexed getter and setter; RO: indexed getter; WO: indexed setter (its
// getter is written by hand); RWG/ROG: no index; ND: default only.
#define PGM_FIELDS(RW, RO, WO, RWG, ROG, ND)                                                                            \
    /* Kir-Van */                                                                                                        \
    RW(KvPmr1Min, GetKirVanPmr1Min, PutKirVanPmr1Min, f32, BK_KIRVAN, 0, ST_U16, 100, 200, CK_RANGE,                    \
       KIRVAN_PMR1_MIN_MIN, KIRVAN_PMR1_MIN_MAX, 0, 0)                                                                   \
    RW(KvPmr1Max, GetKirVanPmr1Max, PutKirVanPmr1Max, f32, BK_KIRVAN, 2, ST_U16, 100, 9500, CK_RANGE,                   \
       KIRVAN_PMR1_MAX_MIN, KIRVAN_PMR1_MAX_MAX, 0, 0)                                                                   \
    RW(KvNos1Min, GetKirVanNos1Min, PutKirVanNos1Min, f32, BK_KIRVAN, 4, ST_U16, 100, 300, CK_RANGE,                    \
       KIRVAN_NOS1_MIN_MIN, KIRVAN_NOS1_MIN_MAX, 0, 0)                                                                   \
    RW(KvNos1Max, GetKirVanNos1Max, PutKirVanNos1Max, f32, BK_KIRVAN, 6, ST_U16, 100, 9999, CK_RANGE,                   \
       KIRVAN_NOS1_MAX_MIN, KIRVAN_NOS1_MAX_MAX, 0, 0)                                                                   \
    RW(KvPmr2Min, GetKirVanPmr2Min, PutKirVanPmr2Min, f32, BK_KIRVAN, 8, ST_U16, 100, 300, CK_RANGE,                    \
       KIRVAN_PMR2_MIN_MIN, KIRVAN_PMR2_MIN_MAX, 0, 0)                                                                   \
    RW(KvPmr2Max, GetKirVanPmr2Max, PutKirVanPmr2Max, f32, BK_KIRVAN, 10, ST_U16, 100, 9500, CK_RANGE,                  \
       KIRVAN_PMR2_MAX_MIN, KIRVAN_PMR2_MAX_MAX, 0, 0)                                                                   \
    RW(KvNos2Min, GetKirVanNos2Min, PutKirVanNos2Min, f32, BK_KIRVAN, 12, ST_U16, 100, 300, CK_RANGE,                   \
       KIRVAN_NOS2_MIN_MIN, KIRVAN_NOS2_MIN_MAX, 0, 0)                                                                   \
    RW(KvNos2Max, GetKirVanNos2Max, PutKirVanNos2Max, f32, BK_KIRVAN, 14, ST_U16, 100, 2900, CK_RANGE,                  \
       KIRVAN_NOS2_MAX_MIN, KIRVAN_NOS2_MAX_MAX, 0, 0)                                                                   \
    RW(KvNoh, GetKirVanNoh, PutKirVanNoh, f32, BK_KIRVAN, 16, ST_U16, 1, 10, CK_RANGE,                                  \
       KIRVAN_APP_SETTINGS_NOH_VAL_MIN, KIRVAN_APP_SETTINGS_NOH_VAL_MAX, 0, 0)                                           \
    RW(KvNol, GetKirVanNol, PutKirVanNol, f32, BK_KIRVAN, 18, ST_U8, 1, 5, CK_RANGE, KIRVAN_APP_SETTINGS_NOL_VAL_MIN,   \
       KIRVAN_APP_SETTINGS_NOL_VAL_MAX, 0, 0)                                                                            \
    RW(KvVelFilter, GetKirVanVelFilterSize, PutKirVanVelFilterSize, u8, BK_KIRVAN, 19, ST_U8, 1, 5, CK_MEDIAN, 0, 0, 0, \
       0)                                                                                                                \
    RW(KvLvlFilter, GetKirVanLvlFilterSize, PutKirVanLvlFilterSize, u8, BK_KIRVAN, 20, ST_U8, 1, 5, CK_MEDIAN, 0, 0, 0, \
       0)                                                                                                                \
    RW(KvVelMethod, GetKirVanVelMethod, PutKirvanVelocityMethod, u8, BK_KIRVAN, 21, ST_U8, 1, 0, CK_RANGE, 0, 1,        \
       F_GET_BOOL, 0)                                                                                                    \
    RW(KvSiteMult, GetKirVanSiteMultiplier, PutKirvanSiteMultiplier, f32, BK_KIRVAN, 22, ST_S16, 100, 100, CK_RANGE,    \
       KIRVAN_SITE_MULTIPLIER_MIN, KIRVAN_SITE_MULTIPLIER_MAX, 0, 0)                                                     \
    RW(KvMinFFT, GetKirVanMinFFTLimit, PutKirVanMinFFTLimit, f32, BK_KIRVAN, 24, ST_F32, 1, 0.06f, CK_RANGE,            \
       KIRVAN_APP_SETTINGS_VAL_MIN, KIRVAN_APP_SETTINGS_VAL_MAX, 0, 0)                                                   \
    RW(KvMaxFFT, GetKirVanMaxFFTLimit, PutKirVanMaxFFTLimit, f32, BK_KIRVAN, 28, ST_F32, 1, 20, CK_RANGE,               \
       KIRVAN_APP_SETTINGS_VAL_MIN, KIRVAN_APP_SETTINGS_VAL_MAX, 0, 0)                                                   \
    RW(KvMinVelCut, GetKirVanMinVelCutout, PutKirVanMinVelCutout, f32, BK_KIRVAN, 32, ST_F32, 1, 0.4f, CK_RANGE,        \
       KIRVAN_APP_SETTINGS_VAL_MIN, KIRVAN_APP_SETTINGS_VAL_MAX, 0, 0)                                                   \
    RW(KvMaxVelCut, GetKirVanMaxVelCutout, PutKirVanMaxVelCutout, f32, BK_KIRVAN, 36, ST_F32, 1, 20, CK_RANGE,          \
       KIRVAN_APP_SETTINGS_VAL_MIN, KIRVAN_APP_SETTINGS_VAL_MAX, 0, 0)                                                   \
    RW(KvLowLvlCut, GetKirVanLowLvlCutout, PutKirVanLowLvlCutout, f32, BK_KIRVAN, 40, ST_F32, 1, 0.1f, CK_RANGE,        \
       KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MIN, KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MAX, 0, 0)                           \
    RW(KvSubVel, GetKirVanSubstituteVel, PutKirVanSubstituteVel, f32, BK_KIRVAN, 44, ST_F32, 1, 0, CK_RANGE,            \
       KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MIN, KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MAX, 0, 0)                           \
    RW(KvDuzSrc, GetKirVanDuzSrc, PutKirvanSVSsource, u8, BK_KIRVAN, 48, ST_U8, 1, 255, CK_DUZ_SRC, 0, 0, 0, 0)        \
    RW(KvUsonicType, GetKirVanUsonicType, PutKirvanUsonicType, u8, BK_KIRVAN, 49, ST_U8, 1, 0, CK_RANGE, 0, 1, 0, 0)   \
    RW(KvHeight, GetKirVanUsonicHeight, PutKirvanUsonicHeight, f32, BK_KIRVAN, 50, ST_F32, 1, 12, CK_RANGE,             \
       KIRVAN_USONIC_HEIGHT_MIN, KIRVAN_USONIC_HEIGHT_MAX, 0, 0)                                                         \
    RW(KvSediment, GetKirVanUsonicSediment, PutKirvanSediment, f32, BK_KIRVAN, 54, ST_F32, 1, 0, CK_RANGE,              \
       KIRVAN_SEDIMENT_MIN, KIRVAN_SEDIMENT_MAX, 0, 0)                                                                   \
    RW(KvUsonicLvlCal, GetKirVanUsonicLvlCal, PutKirvanUsonicLevel, f32, BK_KIRVAN, 58, ST_F32, 1, 0, CK_RANGE,         \
       USONIC_VERIFY_LEVEL_VAL_MIN, USONIC_VERIFY_LEVEL_VAL_MAX, 0, 0)                                                   \
    RW(KvSurchAutoCalEn, GetKirVanSurchargeAutoCalEn, PutKirVanSurchargeAutoCalEn, u8, BK_KIRVAN, 62, ST_U8, 1, 1,     \
       CK_ANY, 0, 0, 0, 0)                                                                                               \
    RW(KvSurchLvlCal, GetKirVanSurchargeLvlCal, PutKirVanSurchargeLvlCal, f32, BK_KIRVAN, 63, ST_F32, 1, 0, CK_RANGE,   \
       USONIC_VERIFY_LEVEL_VAL_MIN, USONIC_VERIFY_LEVEL_VAL_MAX, 0, 0)                                                   \
    RW(KvSurchStabVar, GetKirVanSurchargeStabVar, PutKirVanSurchargeStabVar, f32, BK_KIRVAN, 67, ST_F32, 1, 0.2f,       \
       CK_RANGE, SURCHARGE_STABILITY_VARIANCE_MIN, SURCHARGE_STABILITY_VARIANCE_MAX, 0, 0)                               \
    RW(KvSurchTrigCt, GetKirVanSurchargeTrigCt, PutKirVanSurchargeTrigCt, f32, BK_KIRVAN, 71, ST_U8, 1, 10, CK_RANGE,   \
       KIRVAN_TRIGGER_COUNT_VAL_MIN, KIRVAN_TRIGGER_COUNT_VAL_MAX, 0, 0)                                                 \
    RW(KvSurchAutoMin, GetKirVanSurchargeAutoMin, PutKirVanSurchargeAutoMin, f32, BK_KIRVAN, 72, ST_F32, 1, -4,         \
       CK_RANGE, KIRVAN_AUTO_RANGE_MIN_MIN, KIRVAN_AUTO_RANGE_MIN_MAX, 0, 0)                                             \
    RW(KvSurchAutoMax, GetKirVanSurchargeAutoMax, PutKirVanSurchargeAutoMax, f32, BK_KIRVAN, 76, ST_F32, 1, 4,          \
       CK_RANGE, KIRVAN_AUTO_RANGE_MAX_MIN, KIRVAN_AUTO_RANGE_MAX_MAX, 0, 0)                                             \
    RW(KvDuzReversed, GetKirVanDuzReversed, PutKirvanDUZReversed, u8, BK_KIRVAN, 80, ST_U8, 1, 0, CK_RANGE, 0, 1, 0, 0) \
    RW(KvDuzCondTrig, GetKirVanDuzCondTrig, PutKirVanDuzCondTrig, f32, BK_KIRVAN, 81, ST_U16, 100, 5000, CK_RANGE,      \
       KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MIN, KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MAX, 0, 0)                                   \
    RW(KvDuzDistTurnOn, GetKirVanDuzDistTurnOn, PutKirVanDuzDistTurnOn, f32, BK_KIRVAN, 83, ST_F32, 1, 8, CK_RANGE,     \
       DISTANCE_TURN_ON_VAL_MIN, DISTANCE_TURN_ON_VAL_MAX, 0, 0)                                                         \
    RW(KvDuzDistSwitch, GetKirVanDuzDistSwitch, PutKirVanDuzDistSwitch, f32, BK_KIRVAN, 87, ST_F32, 1, 7, CK_RANGE,     \
       DISTANCE_SWITCHOVER_VAL_MIN, DISTANCE_SWITCHOVER_VAL_MAX, 0, 0)                                                   \
    RW(KvDuzLvlTrig, GetKirVanDuzLvlTrig, PutKirVanDuzLvlTrig, f32, BK_KIRVAN, 91, ST_F32, 1, 1, CK_RANGE,              \
       SURCHARGE_LEVEL_TRIGGER_VAL_MIN, SURCHARGE_LEVEL_TRIGGER_VAL_MAX, 0, 0)                                           \
    RW(KvDuzVelMult, GetKirVanDuzVelMultiplier, PutKirVanDuzVelMultiplier, f32, BK_KIRVAN, 95, ST_S16, 100, 100,        \
       CK_RANGE, DUZ_VELOCITY_MULTIPLIER_MIN, DUZ_VELOCITY_MULTIPLIER_MAX, 0, 0)                                         \
    /* Kir-Vuko */                                                                                                       \
    WO(VkNumSamples, GetVukoNumSamples, PutVukoNumSamples, u8, BK_VUKO, 0, ST_U8, 1, 2, CK_RANGE,                       \
       VUKO_NUM_SAMPLES_MIN, VUKO_NUM_SAMPLES_MAX, 0, 0)                                                                 \
    RW(VkSiteCoef, GetVukoSiteCoef, PutVukoSiteCoef, f64, BK_VUKO, 1, ST_U16, 10000, 110, CK_RANGE,                     \
       KIRVUKO_SNSR_SITE_COEFF_MIN, KIRVUKO_SNSR_SITE_COEFF_MAX, F_ROUND, 0)                                             \
    RW(VkLowLvlCut, GetVukoLowLvlCutout, PutVukoLowLvlCutout, f32, BK_VUKO, 3, ST_F32, 1, 1.1f, CK_RANGE,               \
       VUKO_LOW_LVL_CUTOUT_MIN, VUKO_LOW_LVL_CUTOUT_MAX, 0, 0)                                                           \
    RW(VkMinBadVel, GetVukoMinBadVelRange, PutVukoMinBadVelRange, f32, BK_VUKO, 7, ST_F32, 1, -0.1f, CK_RANGE,          \
       VUKO_BAD_VEL_MIN_MIN, VUKO_BAD_VEL_MIN_MAX, 0, 0)                                                                 \
    RW(VkMaxBadVel, GetVukoMaxBadVelRange, PutVukoMaxBadVelRange, f32, BK_VUKO, 11, ST_F32, 1, 0.1f, CK_RANGE,          \
       VUKO_BAD_VEL_MAX_MIN, VUKO_BAD_VEL_MAX_MAX, 0, 0)                                                                 \
    RW(VkSubVel, GetVukoSubstituteVel, PutVukoSubstituteVel, f32, BK_VUKO, 15, ST_F32, 1, 0, CK_RANGE,                  \
       VUKO_SUB_VELOCITY_MIN, VUKO_SUB_VELOCITY_MAX, 0, 0)                                                               \
    RW(VkVelFilter, GetVukoMedianVelFilterSize, PutVukoMedianVelFilterSize, u8, BK_VUKO, 19, ST_U8, 1, 5, CK_MEDIAN, 0, \
       0, 0, 0)                                                                                                          \
    RW(VkLvlCal, GetVukoLvlCal, PutKirVukoLevel, f32, BK_VUKO, 20, ST_F32, 1, 0, CK_RANGE, USONIC_VERIFY_LEVEL_VAL_MIN, \
       USONIC_VERIFY_LEVEL_VAL_MAX, 0, 0)                                                                                \
    RW(VkSensorOffset, GetVukoSensorOffset, PutKirVukoSensorOffset, f32, BK_VUKO, 24, ST_F32, 1, 0.4f, CK_RANGE,        \
       KIRVUKO_SNSR_OFFSET_MIN, KIRVUKO_SNSR_OFFSET_MAX, 0, 0)                                                           \
    RW(VkSediment, GetVukoLvlSediment, PutKirVukoSediment, f32, BK_VUKO, 28, ST_F32, 1, 0, CK_RANGE,                    \
       KIRVUKO_SEDIMENT_MIN, KIRVUKO_SEDIMENT_MAX, 0, 0)                                                                 \
    RW(VkLvlFilter, GetVukoMedianLvlFilterSize, PutVukoMedianLvlFilterSize, u8, BK_VUKO, 32, ST_U8, 1, 5, CK_MEDIAN, 0, \
       0, 0, 0)                                                                                                          \
    /* RT5100 */                                                                                                         \
    RW(PrLvlCutout, GetPirelLevelCutout, PutPirelLevelCutout, f32, BK_PIREL, 0, ST_F32, 1, 0.8f, CK_RANGE,              \
       PIREL_LOW_LVL_CUTOUT_MIN, PIREL_LOW_LVL_CUTOUT_MAX, 0, 0)                                                         \
    RW(PrLvlCutoutEn, GetPirelLevelCutoutEn, PutPirelLevelCutoutEn, u8, BK_PIREL, 4, ST_BIT, 1, 1, CK_ANY, 0, 0, 0, 0)  \
    RW(PrVMedianEn, GetPirelVMedianFilterEn, PutPirelVMedianFilterEn, u8, BK_PIREL, 4, ST_BIT, 1, 0, CK_ANY, 0, 0, 0,   \
       3)                                                                                                                \
    RW(PrVAvgEn, GetPirelVAvgFilterEn, PutPirelVAvgFilterEn, u8, BK_PIREL, 4, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, 4)         \
    RW(PrLMedianEn, GetPirelLMedianFilterEn, PutPirelLMedianFilterEn, u8, BK_PIREL, 4, ST_BIT, 1, 0, CK_ANY, 0, 0, 0,   \
       5)                                                                                                                \
    RW(PrLAvgEn, GetPirelLAvgFilterEn, PutPirelLAvgFilterEn, u8, BK_PIREL, 4, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, 6)         \
    RW(PrSiteMult, GetPirelSiteMultiplier, PutPirelSiteMultiplier, f32, BK_PIREL, 5, ST_S16, 100, 100, CK_RANGE,        \
       PIREL_SITE_MULTIPLIER_MIN, PIREL_SITE_MULTIPLIER_MAX, 0, 0)                                                       \
    RW(PrSediment, GetPirelSediment, PutPirelSediment, f32, BK_PIREL, 7, ST_F32, 1, 0, CK_RANGE, PIREL_SEDIMENT_MIN,    \
       PIREL_SEDIMENT_MAX, 0, 0)                                                                                         \
    RW(PrVelSub, GetPirelVelSubstitute, PutPirelVelSubstitute, f32, BK_PIREL, 11, ST_F32, 1, 0, CK_RANGE,               \
       PIREL_SUB_VELOCITY_MIN, PIREL_SUB_VELOCITY_MAX, 0, 0)                                                             \
    RW(PrSensorOffset, GetPirelSensorOffset, PutPirelSensorOffset, f32, BK_PIREL, 15, ST_F32, 1, 0, CK_RANGE,           \
       PIREL_SNSR_OFFSET_MIN, PIREL_SNSR_OFFSET_MAX, 0, 0)                                                               \
    RW(PrLvlCal, GetPirelLvlCal, PutPirelLvlCal, f32, BK_PIREL, 19, ST_F32, 1, 0, CK_RANGE, PIREL_LVL_CAL_MIN,          \
       PIREL_LVL_CAL_MAX, 0, 0)                                                                                          \
    RW(PrOptions, GetPirelOptionsFlag, PutPirelOptionsFlag, u32, BK_PIREL, 23, ST_U32, 1, 0x00012003, CK_ANY, 0, 0, 0,  \
       0)                                                                                                                \
    RO(PrSalinity, GetPirelSalinity, _, f32, BK_PIREL, 27, ST_U8, 1, 2, CK_ANY, 0, 0, 0, 0)                             \
    RO(PrFftAvg3, GetPirelFFTAvgScale3, _, u16, BK_PIREL, 28, ST_U16, 1, 100, CK_ANY, 0, 0, 0, 0)                       \
    RO(PrFftAvg4, GetPirelFFTAvgScale4, _, u16, BK_PIREL, 30, ST_U16, 1, 20, CK_ANY, 0, 0, 0, 0)                        \
    RO(PrFftAvg5, GetPirelFFTAvgScale5, _, u16, BK_PIREL, 32, ST_U16, 1, 4, CK_ANY, 0, 0, 0, 0)                         \
    RO(PrThreshold3, GetPirelThresholdingScale3, _, f32, BK_PIREL, 34, ST_U16, 10, 90, CK_ANY, 0, 0, 0, 0)              \
    RO(PrThreshold4, GetPirelThresholdingScale4, _, f32, BK_PIREL, 36, ST_U16, 10, 90, CK_ANY, 0, 0, 0, 0)              \
    RO(PrThreshold5, GetPirelThresholdingScale5, _, f32, BK_PIREL, 38, ST_U16, 10, 90, CK_ANY, 0, 0, 0, 0)              \
    RO(PrVelHeadroom, GetPirelVelHeadroom, _, f32, BK_PIREL, 40, ST_U8, 1, 12, CK_ANY, 0, 0, 0, 0)                      \
    RW(PrLvlFilter, GetPirelLvlFilterSize, PutPirelLvlFilterSize, u8, BK_PIREL, 41, ST_U8, 1, 0, CK_MEDIAN, 0, 0, 0, 0) \
    RW(PrVelFilter, GetPirelVelFilterSize, PutPirelVelFilterSize, u8, BK_PIREL, 42, ST_U8, 1, 0, CK_MEDIAN, 0, 0, 0, 0) \
    RO(PrLvlAvg, GetPirelLvlAvg, _, u16, BK_PIREL, 43, ST_U8, 1, 15, CK_ANY, 0, 0, F_GET_PLUS1, 0)                      \
    RO(PrVelRepeat, GetPirelVelRepeatCt, _, u8, BK_PIREL, 44, ST_U8, 1, 6, CK_ANY, 0, 0, 0, 0)                          \
    RO(PrVelDelay, GetPirelVelDelayTime, _, u16, BK_PIREL, 45, ST_U16, 1, 2500, CK_ANY, 0, 0, 0, 0)                     \
    RO(PrDopplerMin, GetPirelDopplerMinVel, _, u16, BK_PIREL, 47, ST_U16, 1, 0, CK_ANY, 0, 0, 0, 0)                     \
    RO(PrDopplerMax, GetPirelDopplerMaxVel, _, u16, BK_PIREL, 49, ST_U16, 1, 13334, CK_ANY, 0, 0, 0, 0)                 \
    /* RT5200 */                                                                                                         \
    RW(UlSensorType, GetUlvexSensorType, PutUlvexSensorType, u8, BK_ULVEX, 0, ST_U8, 1, 0, CK_RANGE, 0, 1, 0, 0)        \
    RW(UlSediment, GetUlvexSediment, PutUlvexSediment, f32, BK_ULVEX, 1, ST_F32, 1, 0, CK_RANGE, ULVEX_SEDIMENT_MIN,    \
       ULVEX_SEDIMENT_MAX, 0, 0)                                                                                         \
    RW(UlLvlAdjust, GetUlvexLvlAdjust, PutUlvexLvlAdjust, f32, BK_ULVEX, 5, ST_F32, 1, 0, CK_RANGE,                     \
       ULVEX_LVL_OFFSET_MIN, ULVEX_LVL_OFFSET_MAX, 0, 0)                                                                 \
    RW(UlMedianFilter, GetUlvexMedianFilterSz, PutUlvexMedianFilterSz, u8, BK_ULVEX, 9, ST_U8, 1, 0, CK_MEDIAN, 0, 0,   \
       0, 0)                                                                                                             \
    RW(UlInRejSize, GetUlvexInRejFilterSz, PutUlvexInRejFilterSz, u8, BK_ULVEX, 10, ST_U8, 1, 16, CK_INREJ_SIZE,        \
       ULVEX_IN_REJECTION_FLTR_MIN, ULVEX_IN_REJECTION_FLTR_MAX, 0, 0)                                                   \
    RW(UlInRejUp, GetUlvexInRejFilterUp, PutUlvexInRejFilterUp, u8, BK_ULVEX, 11, ST_U8, 1, 4, CK_INREJ_UP, 0, 0, 0, 0) \
    RW(UlInRejLow, GetUlvexInRejFilterLow, PutUlvexInRejFilterLow, u8, BK_ULVEX, 12, ST_U8, 1, 4, CK_INREJ_LOW, 0, 0,   \
       0, 0)                                                                                                             \
    RW(UlNumHolds, GetUlvexNumHolds, PutUlvexNumHolds, u8, BK_ULVEX, 13, ST_U8, 1, 4, CK_RANGE, ULVEX_NOH_MIN,          \
       ULVEX_NOH_MAX, 0, 0)                                                                                              \
    RW(UlZeroLvlDist, GetUlvexZeroLvlDts, PutUlvexZeroLvlDts, f32, BK_ULVEX, 14, ST_F32, 1, 12, CK_RANGE, 0,            \
       kNoUpperLimit, 0, 0)                                                                                              \
    RW(UlSampleRate, GetUlvexSampleRate, PutUlvexSampleRate, u8, BK_ULVEX, 18, ST_U8, 1, 4, CK_RANGE,                   \
       ULVEX_SAMPLE_RATE_MIN, ULVEX_SAMPLE_RATE_MAX, 0, 0)                                                               \
    RW(UlMinDist, GetUlvexMinDistance, PutUlvexMinDistance, f32, BK_ULVEX, 19, ST_F32, 1, 5.25f, CK_RANGE,              \
       ULVEX_RANGE_DIST_MIN, ULVEX_RANGE_DIST_MAX, 0, 0)                                                                 \
    RW(UlMaxDist, GetUlvexMaxDistance, PutUlvexMaxDistance, f32, BK_ULVEX, 23, ST_F32, 1, 156, CK_ABOVE_MIN, 0,         \
       ULVEX_RANGE_DIST_MAX, 0, 0)                                                                                       \
    RW(UlGainProfile, GetUlvexGainProfile, PutUlvexGainProfile, u8, BK_ULVEX, 27, ST_U8, 1, 1, CK_ASSERT_MAX, 0,        \
       ULVEX_GAIN_PROFILE_MAX, 0, 0)                                                                                     \
    RW(UlTxPwr, GetUlvexTxPwr, PutUlvexTxPwr, u8, BK_ULVEX, 28, ST_U8, 1, 10, CK_RANGE, ULVEX_TX_PWR_MIN,               \
       ULVEX_TX_PWR_MAX, 0, 0)                                                                                           \
    /* pH */                                                                                                             \
    RW(PhACFreq, GetPhACFreqType, PutPhACFreqType, u8, BK_PH, 0, ST_U8, 1, 0, CK_RANGE, 0, 1, 0, 0)                     \
    RW(PhAlwaysOn, GetPhAlwaysOn, PutPhAlwaysOn, u8, BK_PH, 1, ST_U8, 1, 1, CK_FORCED, 0, 0, 0, 0)                      \
    /* Flow (arguments and table are written by hand) */                                                                 \
    RW(FlVelSrc, GetFlowVelSrc, PutFlowVelSrc, u8, BK_FLOW, 0, ST_U8, 1, 1, CK_ASSERT_MAX, 0, FLOW_VEL_SRC_MAX,         \
       F_DEF_INDEX, 0)                                                                                                   \
    RW(FlPdType, GetFlowPdType, PutFlowPdType, u16, BK_FLOW, 1, ST_U16, 1, 0, CK_RANGE, 0, PRIM_DEV_TYPE_MAX, 0, 0)     \
    ND(FlTotUnit, _, _, u8, BK_FLOW, 263, ST_U8, 1, 90, CK_ANY, 0, 0, 0, 0)                                             \
    /* RT5404 analog inputs */                                                                                           \
    RW(AiEn, GetAIChanEn, PutAIChanEn, u8, BK_AI, 0, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)                                   \
    RW(AiParam, GetAIChanParamType, PutAIChanParamType, u8, BK_AI, 1, ST_U8, 1, 4, CK_ASSERT_MAX, 0, 25, 0, 0)          \
    RW(AiScale, GetAIChanScale, PutAIChanScale, u8, BK_AI, 2, ST_U8, 1, 1, CK_ASSERT_MAX, 0, 1, 0, 0)                   \
    RW(AiLowCnt, GetAIChanLowCalAdcCnt, PutAIChanLowCalAdcCnt, u16, BK_AI, 3, ST_U16, 1, 0xFFFF, CK_ANY, 0, 0, 0, 0)    \
    RW(AiHighCnt, GetAIChanHighCalAdcCnt, PutAIChanHighCalAdcCnt, u16, BK_AI, 5, ST_U16, 1, 0xFFFF, CK_ANY, 0, 0, 0,    \
       0)                                                                                                                \
    RW(AiLowPv, GetAIChanLowPrcsVal, PutAIChanLowPrcsVal, f32, BK_AI, 7, ST_F32, 1, 0, CK_ANY, 0, 0, 0, 0)              \
    RW(AiHighPv, GetAIChanHighPrcsVal, PutAIChanHighPrcsVal, f32, BK_AI, 11, ST_F32, 1, 100, CK_ANY, 0, 0, 0, 0)        \
    /* RT5404 and internal analog outputs */                                                                             \
    PGM_AO_FIELDS(RW, Ao, AOChan, BK_AO, 1)                                                                              \
    PGM_AO_FIELDS(RW, AoInt, AOIntChan, BK_AOINT, 0)                                                                     \
    /* RT5404 digital I/O bits */                                                                                        \
    RW(DoEn, GetDOChanEn, PutDOChanEn, u8, BK_MOD_BITS, 2785, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, BIT_BY_INDEX)              \
    RW(DiEn, GetDIChanEn, PutDIChanEn, u8, BK_MOD_BITS, 2786, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, BIT_BY_INDEX)              \
    RW(DiTrig, GetDIChanTrigType, PutDIChanTrigType, u8, BK_MOD_BITS, 2787, ST_BIT, 1, 0, CK_ANY, 0, 0, F_BIT_ONE,      \
       BIT_BY_INDEX)                                                                                                     \
    RWG(DiVolRef, GetDIChanVolRef, PutDIChanVolThreshold, u8, BK_MOD_VOLREF, 2788, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)     \
    RW(RelayEn, GetACRelayChanEn, PutACRelayChanEn, u8, BK_MOD_BITS, 2789, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, BIT_BY_INDEX) \
    /* Sampler pacing */                                                                                                 \
    RWG(PcUnit, GetPacingUnit, PutPacingUnit, u8, BK_PACING, 2790, ST_U8, 1, 90, CK_VOLUME, 0, 0, 0, 0)                 \
    RWG(PcSrc, GetPacingSrc, PutPacingSrc, u8, BK_PACING, 2791, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)                        \
    RWG(PcIntvl, GetPacingIntvl, PutPacingInterval, f32, BK_PACING, 2792, ST_F32, 1, 100, CK_NONZERO, 0, 0, 0, 0)       \
    /* Internal analog input */                                                                                          \
    RWG(AiIntEn, GetAIIntChanEn, PutAIIntChanEn, u8, BK_INTAI, 2796, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)                   \
    RWG(AiIntParam, GetAIIntChanParamType, PutAIIntChanParamType, u8, BK_INTAI, 2797, ST_U8, 1, 4, CK_ASSERT_MAX, 0,    \
        25, 0, 0)                                                                                                        \
    RWG(AiIntScale, GetAIIntChanScale, PutAIIntChanScale, u8, BK_INTAI, 2798, ST_U8, 1, 1, CK_ASSERT_MAX, 0, 1, 0, 0)   \
    RWG(AiIntLowCnt, GetAIIntChanLowCalAdcCnt, PutAIIntChanLowCalAdcCnt, u16, BK_INTAI, 2799, ST_U16, 1, 0xFFFF,        \
        CK_ANY, 0, 0, 0, 0)                                                                                              \
    RWG(AiIntHighCnt, GetAIIntChanHighCalAdcCnt, PutAIIntChanHighCalAdcCnt, u16, BK_INTAI, 2801, ST_U16, 1, 0xFFFF,     \
        CK_ANY, 0, 0, 0, 0)                                                                                              \
    RWG(AiIntLowPv, GetAIIntChanLowPrcsVal, PutAIIntChanLowPrcsVal, f32, BK_INTAI, 2803, ST_F32, 1, 0, CK_ANY, 0, 0, 0, \
        0)                                                                                                               \
    RWG(AiIntHighPv, GetAIIntChanHighPrcsVal, PutAIIntChanHighPrcsVal, f32, BK_INTAI, 2807, ST_F32, 1, 100, CK_ANY, 0,  \
        0, 0, 0)                                                                                                         \
    RWG(AiIntType, GetAIIntType, PutAIIntType, u8, BK_INTAI, 2811, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)                     \
    RWG(AiIntPulseWidth, GetAIIntPulseWidthInMs, PutAIIntPulseWidthInMs, u32, BK_INTAI, 2812, ST_U32, 1, 500, CK_RANGE, \
        MIN_AI_PULSE_WIDTH, MAX_AI_PULSE_WIDTH, 0, 0)                                                                    \
    RWG(AiIntPulseValue, GetAIIntPulseEqualValue, PutAIIntPulseEqualValue, f32, BK_INTAI, 2816, ST_F32, 1, 100, CK_ANY, \
        0, 0, 0, 0)                                                                                                      \
    RWG(AiIntPulseUnit, GetAIPulseUnit, PutAIIntPulseUnit, u8, BK_INTAI, 2820, ST_U8, 1, 90, CK_VOLUME, 0, 0, 0, 0)     \
    /* Internal digital I/O bits */                                                                                      \
    RW(DiIntEn, GetDIIntChanEn, PutDIIntChanEn, u8, BK_INT_BITS, 2893, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, BIT_BY_INDEX)     \
    RW(DiIntTrig, GetDIIntChanTrigType, PutDIIntChanTrigType, u8, BK_INT_BITS, 2894, ST_BIT, 1, 0, CK_ANY, 0, 0,        \
       F_BIT_ONE, BIT_BY_INDEX)                                                                                          \
    RWG(DiIntVolRef, GetDIIntChanVolRef, PutDIIntChanVolThreshold, u8, BK_INT_VOLREF, 2895, ST_U8, 1, 0, CK_ANY, 0, 0,  \
        0, 0)                                                                                                            \
    RW(DoIntEn, GetDOIntChanEn, PutDOIntChanEn, u8, BK_INT_BITS, 2896, ST_BIT, 1, 0, CK_ANY, 0, 0, 0, BIT_BY_INDEX)     \
    RW(RelayIntEn, GetACRelayIntChanEn, PutACRelayIntChanEn, u8, BK_INT_BITS, 2897, ST_BIT, 1, 0, CK_ANY, 0, 0, 0,      \
       BIT_BY_INDEX)                                                                                                     \
    /* Software totalizers */                                                                                            \
    RW(TotEn, GetVirtualTotEnableFlag, PutVirtualTotEnableFlag, u8, BK_TOT, 0, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)         \
    RW(TotUnit, GetVirtualTotDisplayUnit, PutVirtualTotDisplayUnit, u8, BK_TOT, 1, ST_U8, 1, 90, CK_VOLUME, 0, 0, 0, 0) \
    RW(TotScaling, GetVirtualTotScallingFactor, PutVirtualTotScallingFactor, u8, BK_TOT, 2, ST_U8, 1, 0, CK_ANY, 0, 0,  \
       0, 0)                                                                                                             \
    /* Mechanical totalizer */                                                                                           \
    RWG(MtEn, GetMechTotEnableFlag, PutMechTotEnableFlag, u8, BK_MECH, 2919, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)           \
    RWG(MtUnit, GetMechTotUnit, PutMechTotUnit, u8, BK_MECH, 2920, ST_U8, 1, 90, CK_VOLUME, 0, 0, 0, 0)                 \
    RWG(MtVolPerPulse, GetMechTotVolumePerPulse, PutMechTotVolumePerPulse, f32, BK_MECH, 2921, ST_F32, 1, 100, CK_ANY,  \
        0, 0, 0, 0)                                                                                                      \
    RWG(MtFlowSrc, GetMechTotFlowSrc, PutMechTotFlowSrc, u8, BK_MECH, 2925, ST_U8, 1, 7, CK_RANGE, 0, 7, 0, 0)          \
    RWG(MtPulseWidth, GetMechTotPlseWidth, PutMechTotPlseWidth, u16, BK_MECH, 2926, ST_U16, 1, 100, CK_RANGE,           \
        MECH_TOT_PLSE_WIDTH_MIN, MECH_TOT_PLSE_WIDTH_MAX, 0, 0)                                                          \
    RWG(MtPulseDelay, GetMechTotDelayBtwnPlse, PutMechTotDelayBtwnPlse, u16, BK_MECH, 2928, ST_U16, 1, 100, CK_RANGE,   \
        MECH_TOT_PLSE_DELAY_MIN, MECH_TOT_PLSE_DELAY_MAX, 0, 0)                                                          \
    /* RT5300: no read-only check; an accepted value is stored even when equal */                                        \
    RW(BbUserCal, GetBubblerUserCalibrate, PutBubblerUserCalibrate, f32, BK_BUBBLER, 0, ST_F32, 1, 0, CK_RANGE,         \
       BUBBLER_LVL_CAL_MIN, BUBBLER_LVL_CAL_MAX, F_NO_RO | F_BUBBLER, 5)                                                 \
    RW(BbLvlAdjust, GetBubblerLevelAdjust, PutBubblerLevelAdjust, f32, BK_BUBBLER, 4, ST_F32, 1, 0, CK_RANGE,           \
       BUBBLER_LVL_ADJST_MIN, BUBBLER_LVL_ADJST_MAX, F_NO_RO | F_BUBBLER, 4)                                             \
    RW(BbRate, GetBubbleRate, PutBubbleRate, u8, BK_BUBBLER, 8, ST_U8, 1, 3, CK_RANGE, BUBBLER_BUBBLE_RATE_MIN,         \
       BUBBLER_BUBBLE_RATE_MAX, F_NO_RO | F_BUBBLER, 1)                                                                  \
    RW(BbAutoPurgeEn, GetBubblerAutoPurgeEnable, PutBubblerAutoPurgeEnable, u8, BK_BUBBLER, 9, ST_U8, 1, 1, CK_ANY, 0,  \
       0, F_NO_RO | F_BUBBLER, 2)                                                                                        \
    RW(BbAutoPurgeInt, GetBubblerAutoPurgeInt, PutBubblerAutoPurgeInt, u8, BK_BUBBLER, 10, ST_U8, 1, 30, CK_RANGE,      \
       BUBBLER_AUTOPURGE_INT_MIN, BUBBLER_AUTOPURGE_INT_MAX, F_NO_RO, 0)                                                 \
    RW(BbSediment, GetBubblerSediment, PutBubblerSediment, f32, BK_BUBBLER, 11, ST_F32, 1, 0, CK_RANGE,                 \
       BUBBLER_SEDIMENT_MIN, BUBBLER_SEDIMENT_MAX, F_NO_RO, 0)                                                           \
    RW(BbSensorOffset, GetBubblerSensorOffset, PutBubblerSensorOffset, f32, BK_BUBBLER, 15, ST_F32, 1, 0, CK_RANGE,     \
       BUBBLER_SENSE_OFFSET_MIN, BUBBLER_SENSE_OFFSET_MAX, F_NO_RO, 0)                                                   \
    /* Port assignment (the setter is written by hand) and diagnostic logging */                                         \
    ND(AsPort, _, _, u32, BK_ASSIGN, 0, ST_U32, 1, 0, CK_ANY, 0, 0, F_DEF_INDEX, 0)                                     \
    RO(AsType, GetSensorTypeFromPortAssign, _, u32, BK_ASSIGN, 4, ST_U32, 1, 1, CK_ANY, 0, 0, 0, 0)                     \
    RW(DgIntvl, GetSensorDiagIntvl, PutSensorDiagIntvl, u32, BK_DIAG, 0, ST_U32, 1, 0, CK_RANGE, 0,                     \
       SENSOR_DIAG_INTVL_MAX, F_NO_RO, 0)                                                                                \
    RW(DgEndTime, GetSensorDiagLogEndTime, PutSensorDiagLogEndTime, u32, BK_DIAG, 4, ST_U32, 1, 0, CK_ANY, 0, 0,        \
       F_NO_RO, 0)

// The analog outputs of both boards share one layout; only the names, the
// block and the loop-power default differ.
#define PGM_AO_FIELDS(RW, ID, NAME, BLOCK, LOOP_DEF)                                                                     \
    RW(ID##En, Get##NAME##En, Put##NAME##En, u8, BLOCK, 0, ST_U8, 1, 0, CK_ANY, 0, 0, 0, 0)                             \
    RW(ID##Src, Get##NAME##Src, Put##NAME##Src, u8, BLOCK, 1, ST_U8, 1, 0, CK_ASSERT_MAX, 0, 15, 0, 0)                  \
    RW(ID##Scale, Get##NAME##Scale, Put##NAME##Scale, u8, BLOCK, 2, ST_U8, 1, 1, CK_ASSERT_MAX, 0, 1, 0, 0)             \
    RW(ID##LoopPwr, Get##NAME##LoopPwr, Put##NAME##LoopPwr, u8, BLOCK, 3, ST_U8, 1, LOOP_DEF, CK_ASSERT_MAX, 0, 1, 0,   \
       0)                                                                                                                \
    RW(ID##MeasuredLow, Get##NAME##MeasuredLow, Put##NAME##MeasuredLow, f32, BLOCK, 4, ST_F32, 1, kUncalibrated,        \
       CK_RANGE, AO_MEASURE_LOW_MIN, AO_MEASURE_LOW_MAX, 0, 0)                                                           \
    RW(ID##MeasuredHigh, Get##NAME##MeasuredHigh, Put##NAME##MeasuredHigh, f32, BLOCK, 8, ST_F32, 1, kUncalibrated,     \
       CK_RANGE, AO_MEASURE_HIGH_MIN, AO_MEASURE_HIGH_MAX, 0, 0)                                                         \
    RW(ID##LowPv, Get##NAME##LowPrcsVal, Put##NAME##LowPrcsVal, f32, BLOCK, 12, ST_F32, 1, 0, CK_ANY, 0, 0, 0, 0)       \
    RW(ID##HighPv, Get##NAME##HighPrcsVal, Put##NAME##HighPrcsVal, f32, BLOCK, 16, ST_F32, 1, 100, CK_ANY, 0, 0, 0, 0)  \
    RW(ID##ErrLoop, Get##NAME##ErrLoopVal, Put##NAME##ErrLoopVal, f32, BLOCK, 20, ST_F32, 1, 23, CK_ANY, 0, 0, 0, 0)
