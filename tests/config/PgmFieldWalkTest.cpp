/*
 * Walks a table of settings and puts each row through the same checks, so a further setting needs
 * just a further row. Fields() holds the rows; macros wrap getters and setters into functions that
 * work in double and supply count, offset and stride. For the first and last index of a row,
 * Walker picks probe values by kind and tries each on a fresh default program. Two more tests use
 * the table to show that fields fill the image without gap or overlap and that a bad index
 * asserts; the last one checks the block restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "PgmTestUtil.h"
#include "TAssertRecorder.h"

using namespace pgmtest;

// Every setting of the sensor, flow, I/O, pacing and totalizer blocks, as the
// settings tables define it: where it lies, its default, and the values its
// setter accepts. The walk checks the default, the lowest and highest accepted
// values, and the first refused value on each side.
namespace {

// Chooses the probe values in Walker::Walk and whether a refusal is expected to record an
// assertion. For READ_ONLY and SPECIAL the walk ends after the default, but the coverage and index
// tests still use the row.
enum KindT {
    F_RANGE,     // float, lo..hi inclusive in single precision
    I_RANGE,     // integer, lo..hi
    I_ASSERT,    // integer, lo..hi; above hi is a broken invariant
    F_ANY,       // any float
    I_ANY,       // any integer of the field's width
    SET,         // the accepted and refused values listed
    READ_ONLY,   // getter only
    SPECIAL      // default and layout here; behaviour in its own test
};

// A double holds the values of u8, u16, u32 and f32 exactly, so one signature serves getters of
// different types.
typedef std::function<double(TPgmSettings&, u32)> GetFn;
// The double is converted to the setter's own parameter type inside the lambda. For an integer
// parameter it has to fit that type, which is why Walk keeps its integer probes between 0 and the
// largest value of the field's width.
typedef std::function<bool(TPgmSettings&, u32, double)> PutFn;

// One row of the table. Index i occupies width bytes from off + stride * i; for KV(22) and port 3
// that is 779 + 22 + 3 * 97 = 1092 and the byte after it.
struct Field {
    const char* name;
    GetFn get;
    PutFn put;
    // Valid indices run from 0 to count - 1; count itself is the probe for the index assertion.
    u32 count;  // block indices
    u32 off;    // absolute offset at index 0
    // A stride of 0 together with a count above 1 marks a bit field, whose channels share one
    // byte.
    u32 stride;
    u32 width;  // bytes
    // NaN means that the default really is NaN, except in an I_ASSERT row, where it stands for the
    // index plus 1.
    double def;
    KindT kind;
    // Read for the range kinds; the other rows put 0 here. An infinite hi means that there is no
    // upper limit to probe.
    double lo, hi;
    // 0 asks for equality in single precision.
    double tol;  // read-back resolution (a scaled field keeps its steps)
    // Read for SET rows only; the range kinds derive their probes from lo and hi.
    std::vector<double> accept, refuse;
};

// Supplies the first three members of a row: the setter's name, the getter and the setter. The
// lambdas capture nothing and get the settings object on each call, so one row works on any number
// of programs.
#define IX(G, P) \
    #P, [](TPgmSettings& s, u32 i) -> double { return s.G(i); }, [](TPgmSettings& s, u32 i, double v) { return s.P(i, v); }
// Without a setter the row is named after its getter, and put is an empty function that must be
// tested before it is called.
#define IXRO(G) #G, [](TPgmSettings& s, u32 i) -> double { return s.G(i); }, nullptr
// For settings without an index: the lambdas take one to fit the common signature and ignore it.
#define GL(G, P) \
    #P, [](TPgmSettings& s, u32) -> double { return s.G(); }, [](TPgmSettings& s, u32, double v) { return s.P(v); }

// Serves both as a marker in the default column and as a probe value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Accepted are 0 and the odd sizes from 3 to 11. The refused list holds 1, the even sizes in
// between and the two values just past 11.
const std::vector<double> kMedianOk = {0, 3, 5, 7, 9, 11}, kMedianNo = {1, 2, 4, 6, 8, 10, 12, 13};
// The accepted codes have a gap from 92 to 95, so both ends of the gap are refused values, as are
// the outer neighbours 89 and 99.
const std::vector<double> kVolOk = {90, 91, 96, 97, 98}, kVolNo = {0, 89, 92, 95, 99, 114, 255};
// Held as f32, so that widening them to double for lo and hi gives exactly the single-precision
// limit.
const f32 k999 = 999.99f, k001 = 0.01f;

// Kir-Van block 779 + 97p, Kir-Vuko 1167 + 33p, RT5100 1299 + 51p,
// RT5200 1503 + 29p, pH 1619 + 2p, flow 1627 + 264p, RT5300 2930 + 19p.
#define KV(o) 4, 779 + (o), 97
// Each block begins where the one before it ends: 1167 + 4 * 33 = 1299, 1299 + 4 * 51 = 1503 and
// 1503 + 4 * 29 = 1619.
#define VK(o) 4, 1167 + (o), 33
#define PR(o) 4, 1299 + (o), 51
#define UL(o) 4, 1503 + (o), 29
#define PH(o) 4, 1619 + (o), 2
#define FL(o) 4, 1627 + (o), 264
#define BB(o) 4, 2930 + (o), 19
// Two inputs of 15 bytes end at 2713, where three outputs of 24 bytes begin. The internal outputs
// at 2821 use the same offsets within a record.
#define AI(o) 2, 2683 + (o), 15
#define AO(o) 3, 2713 + (o), 24
#define AOI(o) 3, 2821 + (o), 24
// Seven records of 3 bytes, ending at 2919 where the mechanical totalizer starts.
#define TT(o) 7, 2898 + (o), 3
// A single field at an absolute offset. Its one index is 0, so the stride has no effect.
#define ONE(o) 1, (o), 0

// Built on the first call, which comes from a running test, so the constants and vectors above are
// already initialized when the rows copy them. The table then lives until the program ends, and
// Walker can hold references to its rows.
const std::vector<Field>& Fields() {
    // After the macros a row gives width, default, kind, lo, hi, tolerance, and the accepted and
    // refused values. The first row keeps hundredths in 2 bytes, hence its tolerance of 0.01. The
    // five RT5100 enables name the same byte, PR(4), and the digital channels share bytes through
    // a stride of 0; the coverage test has to allow for both.
    static const std::vector<Field> f = {
        // Kir-Van
        {IX(GetKirVanPmr1Min, PutKirVanPmr1Min), KV(0), 2, 2.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanPmr1Max, PutKirVanPmr1Max), KV(2), 2, 95.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanNos1Min, PutKirVanNos1Min), KV(4), 2, 3.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanNos1Max, PutKirVanNos1Max), KV(6), 2, 99.99, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanPmr2Min, PutKirVanPmr2Min), KV(8), 2, 3.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanPmr2Max, PutKirVanPmr2Max), KV(10), 2, 95.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanNos2Min, PutKirVanNos2Min), KV(12), 2, 3.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanNos2Max, PutKirVanNos2Max), KV(14), 2, 29.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanNoh, PutKirVanNoh), KV(16), 2, 10, F_RANGE, 0, 1000, 1, {}, {}},
        {IX(GetKirVanNol, PutKirVanNol), KV(18), 1, 5, F_RANGE, 0, 99, 1, {}, {}},
        {IX(GetKirVanVelFilterSize, PutKirVanVelFilterSize), KV(19), 1, 5, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IX(GetKirVanLvlFilterSize, PutKirVanLvlFilterSize), KV(20), 1, 5, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IX(GetKirVanVelMethod, PutKirvanVelocityMethod), KV(21), 1, 0, I_RANGE, 0, 1, 0, {}, {}},
        {IX(GetKirVanSiteMultiplier, PutKirvanSiteMultiplier), KV(22), 2, 1.00, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetKirVanMinFFTLimit, PutKirVanMinFFTLimit), KV(24), 4, 0.06f, F_RANGE, 0, 20, 0, {}, {}},
        {IX(GetKirVanMaxFFTLimit, PutKirVanMaxFFTLimit), KV(28), 4, 20, F_RANGE, 0, 20, 0, {}, {}},
        {IX(GetKirVanMinVelCutout, PutKirVanMinVelCutout), KV(32), 4, 0.4f, F_RANGE, 0, 20, 0, {}, {}},
        {IX(GetKirVanMaxVelCutout, PutKirVanMaxVelCutout), KV(36), 4, 20, F_RANGE, 0, 20, 0, {}, {}},
        {IX(GetKirVanLowLvlCutout, PutKirVanLowLvlCutout), KV(40), 4, 0.1f, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetKirVanSubstituteVel, PutKirVanSubstituteVel), KV(44), 4, 0, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetKirVanDuzSrc, PutKirvanSVSsource), KV(48), 1, 255, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetKirVanUsonicType, PutKirvanUsonicType), KV(49), 1, 0, I_RANGE, 0, 1, 0, {}, {}},
        {IX(GetKirVanUsonicHeight, PutKirvanUsonicHeight), KV(50), 4, 12, F_RANGE, k001, k999, 0, {}, {}},
        {IX(GetKirVanUsonicSediment, PutKirvanSediment), KV(54), 4, 0, F_RANGE, 0, 12, 0, {}, {}},
        {IX(GetKirVanUsonicLvlCal, PutKirvanUsonicLevel), KV(58), 4, 0, F_RANGE, -12, 12, 0, {}, {}},
        {IX(GetKirVanSurchargeAutoCalEn, PutKirVanSurchargeAutoCalEn), KV(62), 1, 1, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetKirVanSurchargeLvlCal, PutKirVanSurchargeLvlCal), KV(63), 4, 0, F_RANGE, -12, 12, 0, {}, {}},
        {IX(GetKirVanSurchargeStabVar, PutKirVanSurchargeStabVar), KV(67), 4, 0.2f, F_RANGE, k001, k999, 0, {}, {}},
        {IX(GetKirVanSurchargeTrigCt, PutKirVanSurchargeTrigCt), KV(71), 1, 10, F_RANGE, 1, 50, 1, {}, {}},
        {IX(GetKirVanSurchargeAutoMin, PutKirVanSurchargeAutoMin), KV(72), 4, -4, F_RANGE, -k999, k999, 0, {}, {}},
        {IX(GetKirVanSurchargeAutoMax, PutKirVanSurchargeAutoMax), KV(76), 4, 4, F_RANGE, -k999, k999, 0, {}, {}},
        {IX(GetKirVanDuzReversed, PutKirvanDUZReversed), KV(80), 1, 0, I_RANGE, 0, 1, 0, {}, {}},
        {IX(GetKirVanDuzCondTrig, PutKirVanDuzCondTrig), KV(81), 2, 50.00, F_RANGE, 1, 100, 0.01, {}, {}},
        {IX(GetKirVanDuzDistTurnOn, PutKirVanDuzDistTurnOn), KV(83), 4, 8, F_RANGE, k001, k999, 0, {}, {}},
        {IX(GetKirVanDuzDistSwitch, PutKirVanDuzDistSwitch), KV(87), 4, 7, F_RANGE, k001, k999, 0, {}, {}},
        {IX(GetKirVanDuzLvlTrig, PutKirVanDuzLvlTrig), KV(91), 4, 1, F_RANGE, k001, k999, 0, {}, {}},
        {IX(GetKirVanDuzVelMultiplier, PutKirVanDuzVelMultiplier), KV(95), 2, 1.00, F_RANGE, 1, 100, 0.01, {}, {}},
        // Kir-Vuko
        {IX(GetVukoNumSamples, PutVukoNumSamples), VK(0), 1, 2, I_RANGE, 1, 5, 0, {}, {}},
        {IX(GetVukoSiteCoef, PutVukoSiteCoef), VK(1), 2, 0.0110, F_RANGE, 0.0001f, 0.1f, 0.0001, {}, {}},
        {IX(GetVukoLowLvlCutout, PutVukoLowLvlCutout), VK(3), 4, 1.1f, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetVukoMinBadVelRange, PutVukoMinBadVelRange), VK(7), 4, -0.1f, F_RANGE, -1, 1, 0, {}, {}},
        {IX(GetVukoMaxBadVelRange, PutVukoMaxBadVelRange), VK(11), 4, 0.1f, F_RANGE, -1, 1, 0, {}, {}},
        {IX(GetVukoSubstituteVel, PutVukoSubstituteVel), VK(15), 4, 0, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetVukoMedianVelFilterSize, PutVukoMedianVelFilterSize), VK(19), 1, 5, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IX(GetVukoLvlCal, PutKirVukoLevel), VK(20), 4, 0, F_RANGE, -12, 12, 0, {}, {}},
        {IX(GetVukoSensorOffset, PutKirVukoSensorOffset), VK(24), 4, 0.4f, F_RANGE, 0, 24, 0, {}, {}},
        {IX(GetVukoLvlSediment, PutKirVukoSediment), VK(28), 4, 0, F_RANGE, 0, k999, 0, {}, {}},
        {IX(GetVukoMedianLvlFilterSize, PutVukoMedianLvlFilterSize), VK(32), 1, 5, SET, 0, 0, 0, kMedianOk, kMedianNo},
        // RT5100
        {IX(GetPirelLevelCutout, PutPirelLevelCutout), PR(0), 4, 0.8f, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetPirelLevelCutoutEn, PutPirelLevelCutoutEn), PR(4), 1, 1, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetPirelVMedianFilterEn, PutPirelVMedianFilterEn), PR(4), 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetPirelVAvgFilterEn, PutPirelVAvgFilterEn), PR(4), 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetPirelLMedianFilterEn, PutPirelLMedianFilterEn), PR(4), 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetPirelLAvgFilterEn, PutPirelLAvgFilterEn), PR(4), 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetPirelSiteMultiplier, PutPirelSiteMultiplier), PR(5), 2, 1.00, F_RANGE, -12, 12, 0.01, {}, {}},
        {IX(GetPirelSediment, PutPirelSediment), PR(7), 4, 0, F_RANGE, 0, 12, 0, {}, {}},
        {IX(GetPirelVelSubstitute, PutPirelVelSubstitute), PR(11), 4, 0, F_RANGE, 0, 999, 0, {}, {}},
        {IX(GetPirelSensorOffset, PutPirelSensorOffset), PR(15), 4, 0, F_RANGE, 0, 24, 0, {}, {}},
        {IX(GetPirelLvlCal, PutPirelLvlCal), PR(19), 4, 0, F_RANGE, -12, 12, 0, {}, {}},
        {IX(GetPirelOptionsFlag, PutPirelOptionsFlag), PR(23), 4, 0x00012003, I_ANY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelSalinity), PR(27), 1, 2, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelFFTAvgScale3), PR(28), 2, 100, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelFFTAvgScale4), PR(30), 2, 20, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelFFTAvgScale5), PR(32), 2, 4, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelThresholdingScale3), PR(34), 2, 9.0, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelThresholdingScale4), PR(36), 2, 9.0, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelThresholdingScale5), PR(38), 2, 9.0, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelVelHeadroom), PR(40), 1, 12, READ_ONLY, 0, 0, 0, {}, {}},
        {IX(GetPirelLvlFilterSize, PutPirelLvlFilterSize), PR(41), 1, 0, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IX(GetPirelVelFilterSize, PutPirelVelFilterSize), PR(42), 1, 0, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IXRO(GetPirelLvlAvg), PR(43), 1, 16, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelVelRepeatCt), PR(44), 1, 6, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelVelDelayTime), PR(45), 2, 2500, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelDopplerMinVel), PR(47), 2, 0, READ_ONLY, 0, 0, 0, {}, {}},
        {IXRO(GetPirelDopplerMaxVel), PR(49), 2, 13334, READ_ONLY, 0, 0, 0, {}, {}},
        // RT5200
        {IX(GetUlvexSensorType, PutUlvexSensorType), UL(0), 1, 0, I_RANGE, 0, 1, 0, {}, {}},
        {IX(GetUlvexSediment, PutUlvexSediment), UL(1), 4, 0, F_RANGE, 0, 12, 0, {}, {}},
        {IX(GetUlvexLvlAdjust, PutUlvexLvlAdjust), UL(5), 4, 0, F_RANGE, -24, 24, 0, {}, {}},
        {IX(GetUlvexMedianFilterSz, PutUlvexMedianFilterSz), UL(9), 1, 0, SET, 0, 0, 0, kMedianOk, kMedianNo},
        {IX(GetUlvexInRejFilterSz, PutUlvexInRejFilterSz), UL(10), 1, 16, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetUlvexInRejFilterUp, PutUlvexInRejFilterUp), UL(11), 1, 4, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetUlvexInRejFilterLow, PutUlvexInRejFilterLow), UL(12), 1, 4, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetUlvexNumHolds, PutUlvexNumHolds), UL(13), 1, 4, I_RANGE, 0, 15, 0, {}, {}},
        {IX(GetUlvexZeroLvlDts, PutUlvexZeroLvlDts), UL(14), 4, 12, F_RANGE, 0, INFINITY, 0, {}, {}},
        {IX(GetUlvexSampleRate, PutUlvexSampleRate), UL(18), 1, 4, I_RANGE, 1, 10, 0, {}, {}},
        {IX(GetUlvexMinDistance, PutUlvexMinDistance), UL(19), 4, 5.25, F_RANGE, 5.25, 156, 0, {}, {}},
        {IX(GetUlvexMaxDistance, PutUlvexMaxDistance), UL(23), 4, 156, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetUlvexGainProfile, PutUlvexGainProfile), UL(27), 1, 1, I_ASSERT, 0, 5, 0, {}, {}},
        {IX(GetUlvexTxPwr, PutUlvexTxPwr), UL(28), 1, 10, I_RANGE, 2, 30, 0, {}, {}},
        // pH
        {IX(GetPhACFreqType, PutPhACFreqType), PH(0), 1, 0, I_RANGE, 0, 1, 0, {}, {}},
        {IX(GetPhAlwaysOn, PutPhAlwaysOn), PH(1), 1, 1, SPECIAL, 0, 0, 0, {}, {}},
        // Flow
        {IX(GetFlowVelSrc, PutFlowVelSrc), FL(0), 1, kNaN /* p + 1 */, I_ASSERT, 0, 6, 0, {}, {}},
        {IX(GetFlowPdType, PutFlowPdType), FL(1), 2, 0, I_RANGE, 0, 36, 0, {}, {}},
        // RT5300
        {IX(GetBubblerUserCalibrate, PutBubblerUserCalibrate), BB(0), 4, 0, F_RANGE, 0, 1769.98f, 0, {}, {}},
        {IX(GetBubblerLevelAdjust, PutBubblerLevelAdjust), BB(4), 4, 0, F_RANGE, -k999, k999, 0, {}, {}},
        {IX(GetBubbleRate, PutBubbleRate), BB(8), 1, 3, I_RANGE, 1, 5, 0, {}, {}},
        {IX(GetBubblerAutoPurgeEnable, PutBubblerAutoPurgeEnable), BB(9), 1, 1, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetBubblerAutoPurgeInt, PutBubblerAutoPurgeInt), BB(10), 1, 30, I_RANGE, 5, 30, 0, {}, {}},
        {IX(GetBubblerSediment, PutBubblerSediment), BB(11), 4, 0, F_RANGE, 0, k999, 0, {}, {}},
        {IX(GetBubblerSensorOffset, PutBubblerSensorOffset), BB(15), 4, 0, F_RANGE, -k999, k999, 0, {}, {}},
        // RT5404 analog inputs
        {IX(GetAIChanEn, PutAIChanEn), AI(0), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetAIChanParamType, PutAIChanParamType), AI(1), 1, 4, I_ASSERT, 0, 25, 0, {}, {}},
        {IX(GetAIChanScale, PutAIChanScale), AI(2), 1, 1, I_ASSERT, 0, 1, 0, {}, {}},
        {IX(GetAIChanLowCalAdcCnt, PutAIChanLowCalAdcCnt), AI(3), 2, 0xFFFF, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetAIChanHighCalAdcCnt, PutAIChanHighCalAdcCnt), AI(5), 2, 0xFFFF, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetAIChanLowPrcsVal, PutAIChanLowPrcsVal), AI(7), 4, 0, F_ANY, 0, 0, 0, {}, {}},
        {IX(GetAIChanHighPrcsVal, PutAIChanHighPrcsVal), AI(11), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        // RT5404 analog outputs
        {IX(GetAOChanEn, PutAOChanEn), AO(0), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOChanSrc, PutAOChanSrc), AO(1), 1, 0, I_ASSERT, 0, 15, 0, {}, {}},
        {IX(GetAOChanScale, PutAOChanScale), AO(2), 1, 1, I_ASSERT, 0, 1, 0, {}, {}},
        {IX(GetAOChanLoopPwr, PutAOChanLoopPwr), AO(3), 1, 1, I_ASSERT, 0, 1, 0, {}, {}},
        {IX(GetAOChanMeasuredLow, PutAOChanMeasuredLow), AO(4), 4, kNaN, F_RANGE, 2, 6, 0, {}, {}},
        {IX(GetAOChanMeasuredHigh, PutAOChanMeasuredHigh), AO(8), 4, kNaN, F_RANGE, 18, 22, 0, {}, {}},
        {IX(GetAOChanLowPrcsVal, PutAOChanLowPrcsVal), AO(12), 4, 0, F_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOChanHighPrcsVal, PutAOChanHighPrcsVal), AO(16), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOChanErrLoopVal, PutAOChanErrLoopVal), AO(20), 4, 23, F_ANY, 0, 0, 0, {}, {}},
        // Internal analog outputs
        {IX(GetAOIntChanEn, PutAOIntChanEn), AOI(0), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOIntChanSrc, PutAOIntChanSrc), AOI(1), 1, 0, I_ASSERT, 0, 15, 0, {}, {}},
        {IX(GetAOIntChanScale, PutAOIntChanScale), AOI(2), 1, 1, I_ASSERT, 0, 1, 0, {}, {}},
        {IX(GetAOIntChanLoopPwr, PutAOIntChanLoopPwr), AOI(3), 1, 0, I_ASSERT, 0, 1, 0, {}, {}},
        {IX(GetAOIntChanMeasuredLow, PutAOIntChanMeasuredLow), AOI(4), 4, kNaN, F_RANGE, 2, 6, 0, {}, {}},
        {IX(GetAOIntChanMeasuredHigh, PutAOIntChanMeasuredHigh), AOI(8), 4, kNaN, F_RANGE, 18, 22, 0, {}, {}},
        {IX(GetAOIntChanLowPrcsVal, PutAOIntChanLowPrcsVal), AOI(12), 4, 0, F_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOIntChanHighPrcsVal, PutAOIntChanHighPrcsVal), AOI(16), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        {IX(GetAOIntChanErrLoopVal, PutAOIntChanErrLoopVal), AOI(20), 4, 23, F_ANY, 0, 0, 0, {}, {}},
        // Bit fields: channel c in bit c
        {IX(GetDOChanEn, PutDOChanEn), 4, 2785, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetDIChanEn, PutDIChanEn), 4, 2786, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetDIChanTrigType, PutDIChanTrigType), 4, 2787, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {GL(GetDIChanVolRef, PutDIChanVolThreshold), ONE(2788), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetACRelayChanEn, PutACRelayChanEn), 4, 2789, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetDIIntChanEn, PutDIIntChanEn), 2, 2893, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetDIIntChanTrigType, PutDIIntChanTrigType), 2, 2894, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {GL(GetDIIntChanVolRef, PutDIIntChanVolThreshold), ONE(2895), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetDOIntChanEn, PutDOIntChanEn), 2, 2896, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        {IX(GetACRelayIntChanEn, PutACRelayIntChanEn), 2, 2897, 0, 1, 0, SPECIAL, 0, 0, 0, {}, {}},
        // Sampler pacing
        {GL(GetPacingUnit, PutPacingUnit), ONE(2790), 1, 90, SET, 0, 0, 0, kVolOk, kVolNo},
        {GL(GetPacingSrc, PutPacingSrc), ONE(2791), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetPacingIntvl, PutPacingInterval), ONE(2792), 4, 100, SET, 0, 0, 0, {-5, 1e-30, 250, 1e30}, {0, -0.0}},
        // Internal analog input
        {GL(GetAIIntChanEn, PutAIIntChanEn), ONE(2796), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntChanParamType, PutAIIntChanParamType), ONE(2797), 1, 4, I_ASSERT, 0, 25, 0, {}, {}},
        {GL(GetAIIntChanScale, PutAIIntChanScale), ONE(2798), 1, 1, I_ASSERT, 0, 1, 0, {}, {}},
        {GL(GetAIIntChanLowCalAdcCnt, PutAIIntChanLowCalAdcCnt), ONE(2799), 2, 0xFFFF, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntChanHighCalAdcCnt, PutAIIntChanHighCalAdcCnt), ONE(2801), 2, 0xFFFF, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntChanLowPrcsVal, PutAIIntChanLowPrcsVal), ONE(2803), 4, 0, F_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntChanHighPrcsVal, PutAIIntChanHighPrcsVal), ONE(2807), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntType, PutAIIntType), ONE(2811), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIIntPulseWidthInMs, PutAIIntPulseWidthInMs), ONE(2812), 4, 500, I_RANGE, 100, 2000, 0, {}, {}},
        {GL(GetAIIntPulseEqualValue, PutAIIntPulseEqualValue), ONE(2816), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        {GL(GetAIPulseUnit, PutAIIntPulseUnit), ONE(2820), 1, 90, SET, 0, 0, 0, kVolOk, kVolNo},
        // Software totalizers
        {IX(GetVirtualTotEnableFlag, PutVirtualTotEnableFlag), TT(0), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {IX(GetVirtualTotDisplayUnit, PutVirtualTotDisplayUnit), TT(1), 1, 90, SET, 0, 0, 0, kVolOk, kVolNo},
        {IX(GetVirtualTotScallingFactor, PutVirtualTotScallingFactor), TT(2), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        // Mechanical totalizer
        {GL(GetMechTotEnableFlag, PutMechTotEnableFlag), ONE(2919), 1, 0, I_ANY, 0, 0, 0, {}, {}},
        {GL(GetMechTotUnit, PutMechTotUnit), ONE(2920), 1, 90, SET, 0, 0, 0, kVolOk, kVolNo},
        {GL(GetMechTotVolumePerPulse, PutMechTotVolumePerPulse), ONE(2921), 4, 100, F_ANY, 0, 0, 0, {}, {}},
        {GL(GetMechTotFlowSrc, PutMechTotFlowSrc), ONE(2925), 1, 7, I_RANGE, 0, 7, 0, {}, {}},
        {GL(GetMechTotPlseWidth, PutMechTotPlseWidth), ONE(2926), 2, 100, I_RANGE, 100, 1000, 0, {}, {}},
        {GL(GetMechTotDelayBtwnPlse, PutMechTotDelayBtwnPlse), ONE(2928), 2, 100, I_RANGE, 100, 500, 0, {}, {}},
        // Port assignment (the setter stores the port number too) and diagnostic logging
        {IXRO(GetSensorTypeFromPortAssign), 4, 3010, 8, 4, 1, READ_ONLY, 0, 0, 0, {}, {}},
        {IX(GetSensorDiagIntvl, PutSensorDiagIntvl), 4, 3038, 8, 4, 0, I_RANGE, 0, 10080, 0, {}, {}},
        {IX(GetSensorDiagLogEndTime, PutSensorDiagLogEndTime), 4, 3042, 8, 4, 0, I_ANY, 0, 0, 0, {}, {}},
    };
    return f;
}

// Compares in single precision, because a table value such as 99.99 is a double and differs from
// the float nearest to it. NaN equals nothing, itself included, so it needs its own branch; a NaN
// read where a number is wanted still fails.
bool Same(double got, double want) {
    if (std::isnan(want)) return std::isnan(got);
    return static_cast<f32>(got) == static_cast<f32>(want);
}

// Checks one index of one row. It keeps no state between probes: Accept and Refuse each start from
// a default program, so the order of the probes does not matter.
struct Walker {
    const Field& f;
    u32 idx;

    // Prefix for failure messages, since one loop serves the whole table; for example
    // PutPhAlwaysOn[3].
    std::string Where() const { return std::string(f.name) + "[" + std::to_string(idx) + "]"; }

    // Every byte the setter changed lies inside the field.
    void ExpectOnlyFieldChanged(const std::vector<u8>& before, const TPgmSettings& s) const {
        const u32 start = f.off + f.stride * idx;
        const std::vector<u8> after = Image(s);
        for (u32 k = 0; k < 3070; ++k) {
            // Checked in one direction only: storing the value a field already has changes no
            // byte, so an unchanged byte inside the field is no failure.
            if (before[k] != after[k]) {
                EXPECT_TRUE(k >= start && k < start + f.width) << Where() << " changed byte " << k;
            }
        }
    }

    // Expects the setter to take v without an assertion and the getter to give readBack. Walk
    // passes the same number for both and leaves it to tol to allow for the steps of a scaled
    // field.
    void Accept(double v, double readBack) const {
        TPgmSettings s(0);
        const std::vector<u8> before = Image(s);
        // The recorder is shared by all tests, so it is cleared just before the call whose
        // assertions are counted.
        TAssertRecorder::Clear();
        EXPECT_TRUE(f.put(s, idx, v)) << Where() << " refused " << v;
        EXPECT_EQ(TAssertRecorder::Count(), 0u) << Where();
        // With a tolerance of 0.01, a value that loses less than one hundredth on its way through
        // the field still passes.
        if (f.tol > 0) {
            EXPECT_NEAR(f.get(s, idx), readBack, f.tol) << Where() << " put " << v;
        } else {
            EXPECT_TRUE(Same(f.get(s, idx), readBack)) << Where() << " put " << v << " read " << f.get(s, idx);
        }
        ExpectOnlyFieldChanged(before, s);
    }

    // A refusal must leave the image as it was, so a setter has to validate before it writes. The
    // asserts argument tells whether exactly one assertion is expected or none.
    void Refuse(double v, bool asserts) const {
        TPgmSettings s(0);
        const std::vector<u8> before = Image(s);
        TAssertRecorder::Clear();
        EXPECT_FALSE(f.put(s, idx, v)) << Where() << " accepted " << v;
        EXPECT_EQ(TAssertRecorder::Count(), asserts ? 1u : 0u) << Where() << " " << v;
        EXPECT_EQ(Image(s), before) << Where() << " changed on a refused " << v;
    }

    void Walk() const {
        TPgmSettings s(0);
        // The velocity source defaults to the port counted from 1, so index 3 must read 4. A NaN
        // default in a row of another kind is meant literally and left for Same to match.
        const double def = std::isnan(f.def) && f.kind == I_ASSERT ? idx + 1 : f.def;  // flow velocity source
        EXPECT_TRUE(Same(f.get(s, idx), def)) << Where() << " default " << f.get(s, idx);
        // Largest unsigned value of the width. It is the upper probe for I_ANY and the bound that
        // keeps hi + 1 within the field's type.
        const double typeMax = f.width == 4 ? 4294967295.0 : f.width == 2 ? 65535 : 255;
        switch (f.kind) {
        case F_RANGE:
            Accept(f.lo, f.lo);
            if (!std::isinf(f.hi)) Accept(f.hi, f.hi);
            // With an infinite hi there is no edge to test, so 1e30 is tried as a large value.
            // With the finite limits in the table this repeats the probe above.
            Accept(1e30 < f.hi ? 1e30 : f.hi, 1e30 < f.hi ? 1e30 : f.hi);
            // The closest float below lo, about 0.99999994 for a lo of 1, leaves no slack: a
            // setter with a slightly different limit fails either here or when lo itself is tried.
            Refuse(std::nextafter(static_cast<f32>(f.lo), -INFINITY), false);
            if (!std::isinf(f.hi)) Refuse(std::nextafter(static_cast<f32>(f.hi), INFINITY), false);
            // Comparisons with NaN are false, so a setter that merely asks whether the value is
            // below lo or above hi would let it through.
            Refuse(kNaN, false);
            break;
        case I_RANGE:
        case I_ASSERT:
            Accept(f.lo, f.lo);
            Accept(f.hi, f.hi);
            // Below a lo of 0 there is nothing that an unsigned parameter could hold.
            if (f.lo > 0) Refuse(f.lo - 1, false);
            // Here the two integer kinds differ: 16 as an analog output source records an
            // assertion, while 6 as a bubble rate is just refused.
            if (f.hi < typeMax) Refuse(f.hi + 1, f.kind == I_ASSERT);
            break;
        case I_ANY:
            Accept(0, 0);
            // The value must come back as stored: a one-byte flag given 255 reads 255 and is not
            // reduced to 1.
            Accept(typeMax, typeMax);
            break;
        case F_ANY:
            for (double v : {-1e30, 0.0, 1e30}) Accept(v, v);
            // These settings have no range check, so even NaN is stored and has to read back as
            // NaN.
            Accept(kNaN, kNaN);
            break;
        // The lists need not form a range: the pacing interval takes -5 and 1e-30 but refuses 0
        // and -0.0.
        case SET:
            for (double v : f.accept) Accept(v, v);
            for (double v : f.refuse) Refuse(v, false);
            break;
        case READ_ONLY:
        case SPECIAL: break;
        }
    }
};

}  // namespace

TEST(PgmFieldWalk, EveryFieldDefaultsRangesAndLayout) {
    // Comes before the walk, because the RT5300 rows call setters that send commands through a
    // link.
    WireConfigStandIns();
    for (const Field& f : Fields()) {
        // Index 0 fixes the offset, and the last index fixes the stride. A row with a count of 1
        // is simply walked twice.
        for (u32 idx : {0u, f.count - 1}) Walker{f, idx}.Walk();
    }
}

// The walked fields and the areas with their own tests cover every byte of
// the image before the program id, so no byte is left without a default.
TEST(PgmFieldWalk, FieldsCoverTheWholeImage) {
    // Counts how many fields claim each byte. At the end 0 means a gap and 2 an overlap; a field
    // that reaches past the end makes at() throw, which fails the test too.
    std::vector<int> owner(3070, 0);
    auto mark = [&owner](u32 start, u32 size) {
        for (u32 k = start; k < start + size; ++k) owner.at(k)++;
    };
    for (const Field& f : Fields()) {
        if (f.width == 1 && f.stride == 0 && f.count > 1) {
            mark(f.off, 1);  // a bit field: one byte for all channels
            continue;
        }
        // Five rows name this byte in port 0's block, so one of them is chosen to claim it for all
        // ports. The std::string makes this a comparison of contents and not of pointers.
        if (f.off == 1299 + 4 && f.name != std::string("PutPirelLevelCutoutEn")) continue;  // shared bit byte
        for (u32 i = 0; i < f.count; ++i) mark(f.off + f.stride * i, f.width);
    }
    mark(0, 27);          // unit system and preferences
    mark(27, 80);         // log channels
    mark(107, 512);       // channel alarms
    mark(619, 160);       // system alarms
    // Adds what the flow and port rows leave open. A flow block is 1 + 2 + 20 + 241 = 264 bytes,
    // and in each 8-byte assignment the port number comes before the sensor type.
    for (u32 p = 0; p < 4; ++p) {
        mark(1627 + 264 * p + 3, 20);   // primary device arguments
        mark(1627 + 264 * p + 23, 241); // table and totalizer unit
        mark(3006 + 8 * p, 4);          // port number of the assignment
    }
    for (u32 k = 0; k < 3070; ++k) EXPECT_EQ(owner[k], 1) << "byte " << k;
}

// An index beyond the block is a broken invariant for getter and setter alike.
TEST(PgmFieldWalk, IndexBeyondTheBlockAsserts) {
    for (const Field& f : Fields()) {
        if (f.stride == 0 && f.count == 1) continue;  // no index
        TPgmSettings s(0);
        const std::vector<u8> before = Image(s);
        TAssertRecorder::Clear();
        // The result is of no interest; the call is made for its assertion.
        f.get(s, f.count);
        // Calling an empty std::function would throw, so read-only rows skip this part.
        if (f.put) {
            EXPECT_FALSE(f.put(s, f.count, 1)) << f.name;
        }
        // The recorder is not cleared between the two calls, so a row with a setter must reach 2,
        // one from the getter and one from the setter.
        EXPECT_EQ(TAssertRecorder::Count(), f.put ? 2u : 1u) << f.name;
        EXPECT_EQ(Image(s), before) << f.name;
    }
}

// The blocks as a whole: a full default image holds exactly these defaults,
// and each restore brings back its own block only.
TEST(PgmFieldWalk, BlockRestoresResetTheirBlockOnly) {
    // The start is the block's base plus index times stride, for example 1627 + 2 * 264 for
    // RestoreFlow(2); bytes outside start and size must keep their contents.
    struct Case {
        const char* name;
        std::function<void(TPgmSettings&)> restore;
        u32 start, size;
    } cases[] = {
        {"RestoreKirVan(2)", [](TPgmSettings& s) { s.RestoreKirVan(2); }, 779 + 194, 97},
        {"RestoreVuko(3)", [](TPgmSettings& s) { s.RestoreVuko(3); }, 1167 + 99, 33},
        {"RestorePirel(1)", [](TPgmSettings& s) { s.RestorePirel(1); }, 1299 + 51, 51},
        {"RestoreUlvex(0)", [](TPgmSettings& s) { s.RestoreUlvex(0); }, 1503, 29},
        {"RestorePH(3)", [](TPgmSettings& s) { s.RestorePH(3); }, 1619 + 6, 2},
        {"RestoreFlow(2)", [](TPgmSettings& s) { s.RestoreFlow(2); }, 1627 + 528, 264},
        {"RestoreBubbler(1)", [](TPgmSettings& s) { s.RestoreBubbler(1); }, 2930 + 19, 19},
        {"RestoreAI(1)", [](TPgmSettings& s) { s.RestoreAI(1); }, 2683 + 15, 15},
        {"RestoreAO(2)", [](TPgmSettings& s) { s.RestoreAO(2); }, 2713 + 48, 24},
        {"RestoreIntAO(0)", [](TPgmSettings& s) { s.RestoreIntAO(0); }, 2821, 24},
        {"RestoreIntAI()", [](TPgmSettings& s) { s.RestoreIntAI(); }, 2796, 25},
        {"RestoreSamplerPacing()", [](TPgmSettings& s) { s.RestoreSamplerPacing(); }, 2790, 6},
        {"RestoreVirtualTotalizer(6)", [](TPgmSettings& s) { s.RestoreVirtualTotalizer(6); }, 2898 + 18, 3},
        {"RestoreMechanicalTotalizer()", [](TPgmSettings& s) { s.RestoreMechanicalTotalizer(); }, 2919, 11},
        {"RestoreSensorTypeFromPortAssign(3)", [](TPgmSettings& s) { s.RestoreSensorTypeFromPortAssign(3); }, 3030, 8},
    };
    const TPgmSettings defaults(0);
    for (const Case& c : cases) {
        TPgmSettings s(0);
        // The pattern runs 3, 10, 17 and so on, wrapping at 256, so neighbouring bytes differ and
        // a restore that is shifted or too long is easy to see.
        for (u32 k = 0; k < 3070; ++k) s.Wr8(k, static_cast<u8>(k * 7 + 3));
        const std::vector<u8> scrambled = Image(s);
        c.restore(s);
        for (u32 k = 0; k < 3070; ++k) {
            const bool inside = k >= c.start && k < c.start + c.size;
            // Asserted, so that a wrong restore stops at its first bad byte and does not report
            // thousands of them.
            ASSERT_EQ(s.PgmPtr()[k], inside ? defaults.PgmPtr()[k] : scrambled[k]) << c.name << " byte " << k;
        }
    }
    // Bits: one channel's bit; the digital inputs also reset their board's
    // voltage reference.
    TPgmSettings s(0);
    // With every bit set beforehand, a bit restored to 0 is the only one missing from its byte.
    for (u32 k : {2785u, 2786u, 2787u, 2788u, 2789u, 2893u, 2894u, 2895u, 2896u, 2897u}) s.Wr8(k, 0xFF);
    s.RestoreDO(1);
    s.RestoreDI(2);
    s.RestoreACRelay(3);
    s.RestoreIntDI(1);
    s.RestoreIntDO(0);
    s.RestoreIntACRelay(1);
    // Bytes 2785 to 2789 hold the outputs, the input enables, the input triggers, the input
    // reference and the relays. RestoreDI(2) accounts for three of them: bit 2 cleared in two
    // bytes, which gives 0xFB, and the reference set to 0.
    const u8 want[] = {0xFD, 0xFB, 0xFB, 0x00, 0xF7};
    // The internal board has its inputs first: bytes 2893 to 2895 answer to RestoreIntDI(1), 2896
    // to the outputs and 2897 to the relays.
    const u8 wantInt[] = {0xFD, 0xFD, 0x00, 0xFE, 0xFD};
    for (u32 k = 0; k < 5; ++k) {
        EXPECT_EQ(s.PgmPtr()[2785 + k], want[k]) << 2785 + k;
        EXPECT_EQ(s.PgmPtr()[2893 + k], wantInt[k]) << 2893 + k;
    }
}
