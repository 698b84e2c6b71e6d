#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TLanguageManager.h"
#include "TUnit.h"

namespace {

// Sizes of the units from their definitions (SI: m, m², m³, m³/s). The
// international foot is 0.3048 m, the US gallon 231 in³, the acre-foot
// 43560 ft³.
const double kFt = 0.3048;
const double kIn = kFt / 12;
const double kCf = kFt * kFt * kFt;
const double kGal = 231 * kIn * kIn * kIn;
const double kL = 0.001;
const double kAf = 43560 * kCf;
const double kMin = 60, kHour = 3600, kDay = 86400;

// Relative accuracy of each unit's factors as the unit table gives them: the
// conversion units and exact ratios are exact; the gallon, litre, millilitre
// and acre-foot factors carry about 7 digits; the metric flows use a litre of
// 28.31605 per cubic foot (and mgd, cms, cmh, cmm, cmd factors of 4 to 7
// digits); the acre-foot flows use factors of 4 and 5 digits.
const double kExact = 1e-13, kSeven = 2e-7, kMetricFlow = 4e-5, kAcreFlow = 3e-4;

struct UnitDef {
    UmT unit;
    double size;
    double tol;
};

const std::vector<UnitDef> kDistance = {
    {UM_MM, 0.001, kExact}, {UM_M, 1, kExact}, {UM_FT, kFt, kExact}, {UM_CM, 0.01, kExact}, {UM_IN, kIn, kExact}};
const std::vector<UnitDef> kVolume = {{UM_GAL, kGal, kSeven}, {UM_LTR, kL, kSeven}, {UM_ML, 1e-6, kSeven},
                                      {UM_AF, kAf, kSeven},   {UM_CF, kCf, kExact}, {UM_CBM, 1, kSeven}};
const std::vector<UnitDef> kArea = {
    {UM_CM2, 1e-4, kSeven}, {UM_FT2, kFt * kFt, kExact}, {UM_IN2, kIn * kIn, kExact}, {UM_M2, 1, kExact}};
const std::vector<UnitDef> kFlow = {
    {UM_GPM, kGal / kMin, kSeven},       {UM_GPS, kGal, kSeven},          {UM_GPH, kGal / kHour, kSeven},
    {UM_MGD, 1e6 * kGal / kDay, kMetricFlow}, {UM_LPS, kL, kMetricFlow},    {UM_LPM, kL / kMin, kMetricFlow},
    {UM_LPH, kL / kHour, kMetricFlow},   {UM_CMS, 1, kMetricFlow},        {UM_CFS, kCf, kExact},
    {UM_CMH, 1 / kHour, kMetricFlow},    {UM_GPD, kGal / kDay, kSeven},   {UM_AFD, kAf / kDay, kAcreFlow},
    {UM_CFM, kCf / kMin, kExact},        {UM_CFH, kCf / kHour, kExact},   {UM_CFD, kCf / kDay, kExact},
    {UM_CMM, 1 / kMin, kMetricFlow},     {UM_CMD, 1 / kDay, kMetricFlow}, {UM_LPD, kL / kDay, kMetricFlow},
    {UM_AFH, kAf / kHour, kAcreFlow}};
const std::vector<UnitDef> kVelocity = {{UM_MPS, 1, kExact}, {UM_FPS, kFt, kExact}};

void CheckQuantity(const std::vector<UnitDef>& units) {
    for (const UnitDef& a : units) {
        for (const UnitDef& b : units) {
            const double value = 37.5;
            const double want = value * a.size / b.size;
            const double got = TUnit::Convert(value, a.unit, b.unit);
            EXPECT_NEAR(got / want, 1.0, a.tol + b.tol) << a.unit << " -> " << b.unit;
        }
    }
}

}  // namespace

TEST(Unit, EveryUnitToEveryOtherOfItsQuantity) {
    CheckQuantity(kDistance);
    CheckQuantity(kVolume);
    CheckQuantity(kArea);
    CheckQuantity(kFlow);
    CheckQuantity(kVelocity);
}

TEST(Unit, TemperatureAndAngle) {
    for (double c : {-40.0, 0.0, 37.0, 100.0}) {
        EXPECT_DOUBLE_EQ(TUnit::Convert(c, UM_DEG_C, UM_DEG_F), c * 1.8 + 32);
        EXPECT_NEAR(TUnit::Convert(c * 1.8 + 32, UM_DEG_F, UM_DEG_C), c, 1e-5);
    }
    EXPECT_EQ(TUnit::Convert(0, UM_DEG_C, UM_DEG_F), 32);
    EXPECT_EQ(TUnit::Convert(32, UM_DEG_F, UM_DEG_C), 0);
    // 5/9 in single precision, applied in double.
    EXPECT_EQ(TUnit::Convert(212, UM_DEG_F, UM_DEG_C), 100.00000476837158);
    EXPECT_NEAR(TUnit::Convert(180, UM_DEG, UM_RAD), M_PI, 1e-9);
    EXPECT_NEAR(TUnit::Convert(M_PI / 2, UM_RAD, UM_DEG), 90, 1e-7);
}

// The table's factors are applied as given, in this order, in double.
TEST(Unit, ExactPathThroughTheConversionUnit) {
    EXPECT_EQ(TUnit::Convert(1, UM_FT, UM_MM), 304.8);
    EXPECT_EQ(TUnit::Convert(1, UM_MM, UM_FT), 0.0032808398950131233);
    EXPECT_EQ(TUnit::Convert(1, UM_CFS, UM_GPM), 448.83116883);
    EXPECT_EQ(TUnit::Convert(1, UM_GPM, UM_CFS), 0.0022280092592650612);
    EXPECT_EQ(TUnit::Convert(100, UM_GPM, UM_LPS), (100 * 0.0022280092592650612) * 28.31605);
    EXPECT_EQ(TUnit::Convert(2, UM_MPS, UM_FPS), 2 * 3.280839895013123);
    // There and back need not return the start: the factors are not reciprocals.
    EXPECT_EQ(TUnit::Convert(TUnit::Convert(1, UM_CMM, UM_CFS), UM_CFS, UM_CMM),
              0.5885815185403178 * 1.699);
}

TEST(Unit, UnconvertedCombinationsReturnTheValue) {
    struct Case {
        UmT from, to;
    } cases[] = {
        {UM_M, UM_M},       {UM_NONE, UM_M},  {UM_M, UM_DIMENSIONLESS}, {UM_FT, UM_GPM}, {UM_MA, UM_VOLTS},
        {UM_CFT, UM_CF},    {UM_GAL, UM_CFS}, {UM_DEG_C, UM_FT},        {UM_MPS, UM_M},  {UM_DEG, UM_DEG_C},
        {UM_FT2, UM_FT},    {UM_CFS, UM_CF},  {static_cast<UmT>(0), UM_M}, {UM_M, static_cast<UmT>(200)},
    };
    for (const Case& c : cases) EXPECT_EQ(TUnit::Convert(5, c.from, c.to), 5) << c.from << " -> " << c.to;
    // The per-quantity operations leave units of other quantities alone too.
    EXPECT_EQ(TUnit::ConvertFlow(5, UM_FT, UM_GPM), 5);
    EXPECT_EQ(TUnit::ConvertDistance(5, UM_FT, UM_GPM), 5);
}

TEST(Unit, LabelIdsAndTexts) {
    struct Case {
        UmT unit;
        u32 id;
        const char* text;
    } cases[] = {
        {UM_GPM, 123, "gpm"}, {UM_DIMENSIONLESS, 1, ""}, {UM_RAD, 1, ""},        {static_cast<UmT>(0), 0, ""},
        {UM_NONE, 155, ""},   {UM_DEG_C, 116, "\xC2\xB0" "C"}, {UM_M2, 148, "m\xC2\xB2"}, {UM_CFT, 959, "cft"},
        {UM_AFH, 157, "afh"}, {UM_VOLTS, 136, "volts"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TUnit::GetUnitTextID(c.unit), c.id) << c.unit;
        EXPECT_EQ(std::string(TUnit::GetUnitText(c.unit)), c.text) << c.unit;
    }
}

// The labels come from the English language table once it is loaded; the
// labels kept for the time before agree with it.
TEST(Unit, TextsFromTheEnglishTable) {
    const UmT all[] = {UM_MM,  UM_M,   UM_MA,   UM_DEG_C, UM_DEG_F, UM_FT,  UM_DEG,  UM_GPM, UM_GPS,
                       UM_GPH, UM_MGD, UM_LPS,  UM_LPM,   UM_LPH,   UM_CMS, UM_CFS,  UM_MPS, UM_FPS,
                       UM_CM,  UM_IN,  UM_VOLTS, UM_GAL,  UM_LTR,   UM_CMH, UM_GPD,  UM_ML,  UM_AF,
                       UM_CF,  UM_CBM, UM_CM2,  UM_FT2,   UM_IN2,   UM_M2,  UM_AFD,  UM_CFM, UM_CFH,
                       UM_CFD, UM_CMM, UM_CMD,  UM_NONE,  UM_LPD,   UM_AFH, UM_CFT,  UM_DIMENSIONLESS, UM_RAD};
    std::vector<std::string> before;
    for (UmT u : all) before.push_back(TUnit::GetUnitText(u));
    lngMgrG.Init();
    lngMgrG.LanguageID(4);  // another current language changes nothing
    for (size_t i = 0; i < sizeof(all) / sizeof(all[0]); ++i) {
        EXPECT_EQ(std::string(TUnit::GetUnitText(all[i])), before[i]) << all[i];
    }
    EXPECT_EQ(std::string(TUnit::GetUnitText(static_cast<UmT>(0))), "");
}
