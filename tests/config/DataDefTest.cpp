/*
 * Holds the constant tables behind TDataDef against expected values written out by hand: parameter
 * limits and units, the units offered per unit system, sensor labels, and the parameters that
 * belong to the sensor definitions. The tests share no data of their own; each walks a local table
 * and asks TDataDef row by row. Values given as plain numbers, such as labels and type ids, are
 * compared as numbers, so renumbering an enumerator shows up here as well as a changed definition.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TAssertRecorder.h"
#include "TDataDef.h"

// The rows are looked up by their own param field, so their order does not matter. The maximum
// 4294967296.0f of the measurement flag is 2 to the power 32, which is what the largest u32 value
// becomes when it is stored as an f32.
TEST(DataDef, ParameterLimitsAndUnits) {
    struct Row {
        ParamTypeT param;
        u32 label;
        UmT unit;
        u32 decimals;
        f32 min, max;
    } rows[] = {
        {PARAM_SUPPLY_VOLTAGE, 165, UM_VOLTS, 1, 0, 100}, {PARAM_RAIN, 166, UM_IN, 2, 0, 100},
        {PARAM_FLOW, 169, UM_GPM, 4, -100000, 100000},    {PARAM_VOLUME, 961, UM_GAL, 3, -100000, 100000},
        {PARAM_LEVEL, 167, UM_IN, 2, -10, 1300},          {PARAM_VELOCITY, 168, UM_FPS, 2, -30, 30},
        {PARAM_TEMPERATURE, 170, UM_DEG_C, 2, -40, 200},  {PARAM_SURFACE_VELOCITY, 171, UM_FPS, 2, -30, 30},
        {PARAM_DISTANCE, 172, UM_IN, 2, 0, 240},          {PARAM_MIN_DISTANCE, 173, UM_IN, 2, 0, 240},
        {PARAM_MAX_DISTANCE, 174, UM_IN, 2, 0, 240},      {PARAM_DISTANCE_COUNT, 175, UM_NONE, 0, 0, 200},
        {PARAM_SURCHARGE_LEVEL, 176, UM_IN, 2, 0, 150},   {PARAM_PMR, 177, UM_NONE, 0, 0, 100},
        {PARAM_NOS, 178, UM_NONE, 0, 0, 100},             {PARAM_CONDUCTIVITY, 179, UM_NONE, 2, 0, 200},
        {PARAM_SURCHARGE_VELOCITY, 185, UM_FPS, 2, -20, 20}, {PARAM_GAIN, 180, UM_NONE, 0, 0, 100},
        {PARAM_MEASUREMENT_FLAG, 182, UM_NONE, 0, 0, 4294967296.0f}, {PARAM_RAW_LEVEL, 181, UM_IN, 2, 0, 360},
        {PARAM_PH, 186, UM_NONE, 2, -2, 14},              {PARAM_BEST_SCALE, 183, UM_NONE, 0, 0, 5},
        {PARAM_BINS, 184, UM_NONE, 0, 0, 100},            {PARAM_IO_ANALOG_IN_1, 516, UM_NONE, 2, -999, 999},
        {PARAM_IO_ANALOG_IN_2, 517, UM_NONE, 2, -999, 999}, {PARAM_INT_ANALOG_IN, 903, UM_NONE, 2, -999, 999},
    };
    // A new parameter type without a row stops the test here, before the loop could pass with the
    // new type unchecked.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), static_cast<size_t>(PARAM_TYPE_COUNT));
    for (const Row& r : rows) {
        const TDataDef::ParamInfoStruct* info = TDataDef::GetParamInfo(r.param);
        // Fatal, because the next lines read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->labelId, r.label) << r.param;
        EXPECT_EQ(info->defaultUnit, r.unit) << r.param;
        EXPECT_EQ(info->decimals, r.decimals) << r.param;
        EXPECT_EQ(info->minimum, r.min) << r.param;
        EXPECT_EQ(info->maximum, r.max) << r.param;
    }
    // Emptied first, so that the entry found below can only come from the lookup that follows.
    TAssertRecorder::Clear();
    // PARAM_TYPE_COUNT is one past the last valid type: the lookup answers null and records an
    // assertion.
    EXPECT_EQ(TDataDef::GetParamInfo(PARAM_TYPE_COUNT), nullptr);
    EXPECT_TRUE(TAssertRecorder::Has("'TDataDef'"));
}

// A parameter with a unit list has the caller's vector replaced, not extended; one without a list
// leaves the vector alone. Both show because the vector goes in holding UM_MA, which is in none of
// the real lists. Rain with system 7 expects the same inches as system 0, so an unknown system is
// answered like system 0.
TEST(DataDef, SupportedUnits) {
    const std::vector<UmT> kSentinel = {UM_MA};
    struct Case {
        ParamTypeT param;
        u32 system;
        std::vector<UmT> want;  // the sentinel when the list is left as passed
    } cases[] = {
        {PARAM_SUPPLY_VOLTAGE, 1, {UM_VOLTS}},
        {PARAM_RAIN, 1, {UM_MM, UM_CM}},
        {PARAM_RAIN, 0, {UM_IN}},
        {PARAM_RAIN, 7, {UM_IN}},
        {PARAM_FLOW, 1, {UM_CMD, UM_CMH, UM_CMM, UM_CMS, UM_LPD, UM_LPH, UM_LPM, UM_LPS}},
        {PARAM_FLOW, 0, {UM_AFD, UM_AFH, UM_CFD, UM_CFH, UM_CFM, UM_CFS, UM_MGD, UM_GPD, UM_GPH, UM_GPM, UM_GPS}},
        {PARAM_VOLUME, 1, {UM_GAL, UM_LTR, UM_AF, UM_CF, UM_CBM}},
        {PARAM_VOLUME, 0, {UM_GAL, UM_LTR, UM_AF, UM_CF, UM_CBM}},
        {PARAM_LEVEL, 1, {UM_CM, UM_M}},
        {PARAM_RAW_LEVEL, 0, {UM_IN, UM_FT}},
        {PARAM_SURCHARGE_LEVEL, 1, {UM_CM, UM_M}},
        {PARAM_SURCHARGE_VELOCITY, 1, {UM_MPS}},
        {PARAM_VELOCITY, 0, {UM_FPS}},
        {PARAM_TEMPERATURE, 1, {UM_DEG_F, UM_DEG_C}},
        {PARAM_TEMPERATURE, 0, {UM_DEG_F, UM_DEG_C}},
        {PARAM_PH, 0, {UM_NONE}},
        {PARAM_INT_ANALOG_IN, 1, {UM_NONE}},
        {PARAM_CONDUCTIVITY, 0, kSentinel},
        {PARAM_DISTANCE_COUNT, 1, kSentinel},
        {PARAM_MEASUREMENT_FLAG, 0, kSentinel},
        {PARAM_GAIN, 1, kSentinel},
    };
    for (const Case& c : cases) {
        std::vector<UmT> got = kSentinel;
        TDataDef::GetParamSupportedUnits(c.param, static_cast<UnitSysT>(c.system), got);
        EXPECT_EQ(got, c.want) << "param " << c.param << " system " << c.system;
    }
    // The same rule with an empty vector: nothing is added, not even UM_NONE. That differs from
    // pH, whose list is UM_NONE itself.
    std::vector<UmT> empty;
    TDataDef::GetParamSupportedUnits(PARAM_CONDUCTIVITY, UNIT_SYS_METRIC, empty);
    EXPECT_TRUE(empty.empty());
}

TEST(DataDef, SensorLabelsAndSources) {
    struct Label {
        u32 type, id;
    } labels[] = {{0, 83}, {1, 1178}, {2, 81}, {3, 158}, {4, 159}, {5, 160}, {6, 162},
                  {7, 163}, {8, 164}, {9, 161}, {10, 515}, {11, 992}, {12, 81}, {255, 81}};
    // Types 12 and 255 have no label of their own and get 81, the label type 2 has.
    for (const Label& l : labels) EXPECT_EQ(TDataDef::GetSensorLblID(static_cast<SensorTypeT>(l.type)), l.id) << l.type;

    const TDataDef::InstrumentDefStruct* inst = TDataDef::GetInstrumentDefStructPtr();
    // Fatal, because the loop below indexes six sources.
    ASSERT_EQ(inst->numDataSources, 6u);
    const std::vector<u32> portTypes = {4, 5, 6, 7, 8, 9, 11};
    const u32 srcLabels[] = {158, 75, 76, 811, 812, 515};
    for (u32 s = 0; s < 6; ++s) {
        const TDataDef::DataSrcDefStruct* src = inst->dataSources[s];
        EXPECT_EQ(src->labelId, srcLabels[s]);
        std::vector<u32> types;
        for (u32 i = 0; i < src->numSensorDefs; ++i) types.push_back(src->sensorDefs[i]->type);
        // The first source takes only sensor type 3 and the last only type 10, and these two carry
        // the labels of those types, 158 and 515. The four sources between them accept the same
        // seven port types, in this order.
        const std::vector<u32> want = s == 0 ? std::vector<u32>{3} : s == 5 ? std::vector<u32>{10} : portTypes;
        EXPECT_EQ(types, want) << "source " << s;
    }
    struct Params {
        const TDataDef::SensorDefStruct* def;
        std::vector<u32> params;
    } defs[] = {
        {TDataDef::GetLoggerSensorDefStructPtr(), {0, 1, 25}},
        {TDataDef::GetKirVanSensorDefStructPtr(), {4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {TDataDef::GetVukoSensorDefStructPtr(), {4, 5, 2, 6, 15}},
        {TDataDef::GetDuzSensorDefStructPtr(), {16, 15}},
        {TDataDef::GetPirelSensorDefStructPtr(), {4, 5, 2, 6, 17, 19, 18, 21, 22}},
        {TDataDef::GetUlvexSensorDefStructPtr(), {4, 2, 6, 8}},
        {TDataDef::GetpHSensorDefStructPtr(), {20, 6}},
        {TDataDef::GetIOSensorDefStructPtr(), {23, 24}},
        {TDataDef::GetBubblerSensorDefStructPtr(), {4, 2}},
    };
    for (const Params& d : defs) {
        // The order of the parameters is part of the check, not just the set.
        std::vector<u32> got(d.def->params, d.def->params + d.def->numParams);
        EXPECT_EQ(got, d.params) << d.def->type;
        // Unused slots must be 0, but 0 does not end the list: it is also the first real parameter
        // of the logger. Code that walks params has to stop at numParams.
        for (u32 i = d.def->numParams; i < TDataDef::MAX_SENSOR_PARAMS; ++i) EXPECT_EQ(d.def->params[i], 0u);
    }
}
