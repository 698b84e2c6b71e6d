/*
 * Describes in constant tables what the instrument can measure. The instrument points to its data
 * sources, each source to the sensors it can carry, and each sensor to its list of parameters;
 * limits and units per parameter sit in a table of their own. The lookups return pointers into
 * this static storage, so callers neither free nor change it. Two tables are indexed directly by
 * enumeration value, so their row order must follow the enumerations.
 */
#include "TDataDef.h"

#include "QAssert.h"

namespace {
const char* const kModule = "'TDataDef'";
}  // namespace

// GetParamInfo uses the ParamTypeT value as the row index, so a new parameter needs its row at the
// same position. A missing row gives no compile error: later rows shift up and the tail is
// zero-filled. 4294967295 has no exact float; 4294967296.0f is the nearest.
const TDataDef::ParamInfoStruct TDataDef::m_paramInfo[PARAM_TYPE_COUNT] = {
    {165, UM_VOLTS, 1, 0, 100},
    {166, UM_IN, 2, 0, 100},
    {169, UM_GPM, 4, -100000, 100000},
    {961, UM_GAL, 3, -100000, 100000},
    {167, UM_IN, 2, -10, 1300},
    {168, UM_FPS, 2, -30, 30},
    {170, UM_DEG_C, 2, -40, 200},
    {171, UM_FPS, 2, -30, 30},
    {172, UM_IN, 2, 0, 240},
    {173, UM_IN, 2, 0, 240},
    {174, UM_IN, 2, 0, 240},
    {175, UM_NONE, 0, 0, 200},
    {176, UM_IN, 2, 0, 150},
    {177, UM_NONE, 0, 0, 100},
    {178, UM_NONE, 0, 0, 100},
    {179, UM_NONE, 2, 0, 200},
    {185, UM_FPS, 2, -20, 20},
    {180, UM_NONE, 0, 0, 100},
    {182, UM_NONE, 0, 0, 4294967296.0f},
    {181, UM_IN, 2, 0, 360},
    {186, UM_NONE, 2, -2, 14},
    {183, UM_NONE, 0, 0, 5},
    {184, UM_NONE, 0, 0, 100},
    {516, UM_NONE, 2, -999, 999},
    {517, UM_NONE, 2, -999, 999},
    {903, UM_NONE, 2, -999, 999},
};

const TDataDef::SensorDefStruct TDataDef::m_loggerSensorDef = {
    SENSOR_LOGGER, 1, 158, 3, {PARAM_SUPPLY_VOLTAGE, PARAM_RAIN, PARAM_INT_ANALOG_IN}};

// The number before the list, 12 here, must equal its length, because HasParam reads exactly that
// many entries. Too low a count hides the last parameters; too high a count reads past those
// listed.
const TDataDef::SensorDefStruct TDataDef::m_kirvanSensorDef = {
    SENSOR_KIRVAN,
    0,
    159,
    12,
    {PARAM_LEVEL, PARAM_VELOCITY, PARAM_FLOW, PARAM_TEMPERATURE, PARAM_SURFACE_VELOCITY, PARAM_DISTANCE,
     PARAM_MIN_DISTANCE, PARAM_MAX_DISTANCE, PARAM_DISTANCE_COUNT, PARAM_SURCHARGE_LEVEL, PARAM_PMR, PARAM_NOS}};

const TDataDef::SensorDefStruct TDataDef::m_vuko3SensorDef = {
    SENSOR_VUKO, 0, 160, 5, {PARAM_LEVEL, PARAM_VELOCITY, PARAM_FLOW, PARAM_TEMPERATURE, PARAM_CONDUCTIVITY}};

const TDataDef::SensorDefStruct TDataDef::m_duzSensorDef = {
    SENSOR_DUZ, 0, 162, 2, {PARAM_SURCHARGE_VELOCITY, PARAM_CONDUCTIVITY}};

const TDataDef::SensorDefStruct TDataDef::m_pirelSensorDef = {
    SENSOR_PIREL,
    1,
    163,
    9,
    {PARAM_LEVEL, PARAM_VELOCITY, PARAM_FLOW, PARAM_TEMPERATURE, PARAM_GAIN, PARAM_RAW_LEVEL, PARAM_MEASUREMENT_FLAG,
     PARAM_BEST_SCALE, PARAM_BINS}};

const TDataDef::SensorDefStruct TDataDef::m_ulvexSensorDef = {
    SENSOR_ULVEX, 1, 164, 4, {PARAM_LEVEL, PARAM_FLOW, PARAM_TEMPERATURE, PARAM_DISTANCE}};

const TDataDef::SensorDefStruct TDataDef::m_pHSensorDef = {SENSOR_PH, 1, 161, 2, {PARAM_PH, PARAM_TEMPERATURE}};

const TDataDef::SensorDefStruct TDataDef::m_ioSensorDef = {
    SENSOR_IO_MODULE, 1, 515, 2, {PARAM_IO_ANALOG_IN_1, PARAM_IO_ANALOG_IN_2}};

const TDataDef::SensorDefStruct TDataDef::m_bubblerSensorDef = {SENSOR_BUBBLER, 1, 992, 2, {PARAM_LEVEL, PARAM_FLOW}};

// Expands to two initializers, the count and the braced list, which a single constant could not
// supply. The four ports share it, so a sensor type added here, with the 7 raised to match,
// becomes available on all of them.
#define ZPK_PORT_SENSOR_DEFS                                                                              \
    7, {                                                                                                  \
        &m_kirvanSensorDef, &m_vuko3SensorDef, &m_duzSensorDef, &m_pirelSensorDef, &m_ulvexSensorDef,     \
            &m_pHSensorDef, &m_bubblerSensorDef                                                           \
    }

const TDataDef::DataSrcDefStruct TDataDef::m_loggerDataSrcDef = {158, 1, {&m_loggerSensorDef}};
// The ports differ only in the leading number, and 75, 76, 811 and 812 are not consecutive, so it
// cannot be computed from the port index.
const TDataDef::DataSrcDefStruct TDataDef::m_port1DataSrcDef = {75, ZPK_PORT_SENSOR_DEFS};
const TDataDef::DataSrcDefStruct TDataDef::m_port2DataSrcDef = {76, ZPK_PORT_SENSOR_DEFS};
const TDataDef::DataSrcDefStruct TDataDef::m_port3DataSrcDef = {811, ZPK_PORT_SENSOR_DEFS};
const TDataDef::DataSrcDefStruct TDataDef::m_port4DataSrcDef = {812, ZPK_PORT_SENSOR_DEFS};
const TDataDef::DataSrcDefStruct TDataDef::m_ioDataSrcDef = {515, 1, {&m_ioSensorDef}};

#undef ZPK_PORT_SENSOR_DEFS

// GetDataSrcDef indexes this list by source number, so the order is fixed. Raising
// NUM_DATA_SOURCES without adding an entry would leave a null pointer at the end.
const TDataDef::InstrumentDefStruct TDataDef::m_instrumentDef = {
    NUM_DATA_SOURCES,
    {&m_loggerDataSrcDef, &m_port1DataSrcDef, &m_port2DataSrcDef, &m_port3DataSrcDef, &m_port4DataSrcDef,
     &m_ioDataSrcDef}};

// A switch rather than an index, so the sensor type values need not be contiguous. States that are
// not real sensors, such as SENSOR_IDENTIFYING, fall to the default and give null.
const TDataDef::SensorDefStruct* TDataDef::GetSensorDef(u32 type) {
    switch (type) {
    case SENSOR_LOGGER: return GetLoggerSensorDefStructPtr();
    case SENSOR_KIRVAN: return GetKirVanSensorDefStructPtr();
    case SENSOR_VUKO: return GetVukoSensorDefStructPtr();
    case SENSOR_DUZ: return GetDuzSensorDefStructPtr();
    case SENSOR_PIREL: return GetPirelSensorDefStructPtr();
    case SENSOR_ULVEX: return GetUlvexSensorDefStructPtr();
    case SENSOR_PH: return GetpHSensorDefStructPtr();
    case SENSOR_IO_MODULE: return GetIOSensorDefStructPtr();
    case SENSOR_BUBBLER: return GetBubblerSensorDefStructPtr();
    default: return nullptr;
    }
}

const TDataDef::DataSrcDefStruct* TDataDef::GetDataSrcDef(u32 source) {
    // The argument is unsigned, so a negative number converted to u32 becomes huge and fails this
    // same check.
    return source < NUM_DATA_SOURCES ? m_instrumentDef.dataSources[source] : nullptr;
}

bool TDataDef::HasParam(const SensorDefStruct* def, u32 param) {
    // Accepting null lets a caller pass the result of GetSensorDef straight in; an unknown sensor
    // simply has no parameters.
    if (!def) return false;
    for (u32 i = 0; i < def->numParams; ++i) {
        if (def->params[i] == param) return true;
    }
    return false;
}

u32 TDataDef::GetSensorLblID(SensorTypeT type) {
    // These two states have no definition, so they must be answered before the lookup; otherwise
    // both would get the fallback label 81.
    if (type == SENSOR_IDENTIFYING) return 83;
    if (type == SENSOR_NOT_ASSIGNED) return 1178;
    const SensorDefStruct* def = GetSensorDef(type);
    return def ? def->labelId : 81;
}

const TDataDef::ParamInfoStruct* TDataDef::GetParamInfo(ParamTypeT param) {
    if (param >= PARAM_TYPE_COUNT) {
        // An index out of range is treated as a programming error, unlike an unknown type in
        // GetSensorDef. The null return matters only if the assertion handler comes back.
        Q_FAIL(kModule);
        return nullptr;
    }
    return &m_paramInfo[param];
}

// Each case replaces the whole content of units. A parameter without a case, such as PARAM_GAIN,
// leaves the vector as it was, so empty a reused one before the call.
void TDataDef::GetParamSupportedUnits(ParamTypeT param, UnitSysT system, std::vector<UmT>& units) {
    const bool metric = system == UNIT_SYS_METRIC;
    switch (param) {
    case PARAM_SUPPLY_VOLTAGE: units = {UM_VOLTS}; break;
    // A braced list cannot be an operand of the conditional operator, so both branches name the
    // vector type.
    case PARAM_RAIN: units = metric ? std::vector<UmT>{UM_MM, UM_CM} : std::vector<UmT>{UM_IN}; break;
    case PARAM_FLOW:
        units = metric ? std::vector<UmT>{UM_CMD, UM_CMH, UM_CMM, UM_CMS, UM_LPD, UM_LPH, UM_LPM, UM_LPS}
                       : std::vector<UmT>{UM_AFD, UM_AFH, UM_CFD, UM_CFH, UM_CFM, UM_CFS, UM_MGD, UM_GPD,
                                          UM_GPH, UM_GPM, UM_GPS};
        break;
    // The unit system is ignored here and for temperature: both systems get the same list in the
    // same order, so the first entry is not a default for the chosen system.
    case PARAM_VOLUME: units = {UM_GAL, UM_LTR, UM_AF, UM_CF, UM_CBM}; break;
    case PARAM_LEVEL:
    case PARAM_DISTANCE:
    case PARAM_MIN_DISTANCE:
    case PARAM_MAX_DISTANCE:
    case PARAM_SURCHARGE_LEVEL:
    case PARAM_RAW_LEVEL: units = metric ? std::vector<UmT>{UM_CM, UM_M} : std::vector<UmT>{UM_IN, UM_FT}; break;
    case PARAM_VELOCITY:
    case PARAM_SURFACE_VELOCITY:
    case PARAM_SURCHARGE_VELOCITY: units = {metric ? UM_MPS : UM_FPS}; break;
    case PARAM_TEMPERATURE: units = {UM_DEG_F, UM_DEG_C}; break;
    case PARAM_PH:
    case PARAM_BEST_SCALE:
    case PARAM_BINS:
    case PARAM_IO_ANALOG_IN_1:
    case PARAM_IO_ANALOG_IN_2:
    // One UM_NONE entry means a plain number, which differs from the default case, where nothing
    // is written.
    case PARAM_INT_ANALOG_IN: units = {UM_NONE}; break;
    default: break;
    }
}
