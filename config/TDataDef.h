#pragma once
#include <vector>

#include "TUnit.h"
#include "Types.h"

// Data sources. 6 stands for all sources in counting operations; 255 for none.
enum DataSourceT : u32 {
    DATA_SRC_LOGGER = 0,
    DATA_SRC_PORT1 = 1,
    DATA_SRC_PORT2 = 2,
    DATA_SRC_PORT3 = 3,
    DATA_SRC_PORT4 = 4,
    DATA_SRC_IO_MODULE = 5,
    DATA_SRC_ALL = 6,
    DATA_SRC_NONE = 255,
};

// Sensor ports 0 to 3; 4 means no port or all ports where an operation says so.
enum SensorPortT : u32 {
    SENSOR_PORT_1 = 0,
    SENSOR_PORT_2 = 1,
    SENSOR_PORT_3 = 2,
    SENSOR_PORT_4 = 3,
    SENSOR_PORT_NONE = 4,
};

// Values 0 to 2 are states of a port; 3 to 11 have a sensor definition.
enum SensorTypeT : u32 {
    SENSOR_IDENTIFYING = 0,
    SENSOR_NOT_ASSIGNED = 1,
    SENSOR_NOT_DETECTED = 2,
    SENSOR_LOGGER = 3,
    SENSOR_KIRVAN = 4,
    SENSOR_VUKO = 5,
    SENSOR_DUZ = 6,
    SENSOR_PIREL = 7,
    SENSOR_ULVEX = 8,
    SENSOR_PH = 9,
    SENSOR_IO_MODULE = 10,
    SENSOR_BUBBLER = 11,
};

enum ParamTypeT : u32 {
    PARAM_SUPPLY_VOLTAGE = 0,
    PARAM_RAIN = 1,
    PARAM_FLOW = 2,
    PARAM_VOLUME = 3,
    PARAM_LEVEL = 4,
    PARAM_VELOCITY = 5,
    PARAM_TEMPERATURE = 6,
    PARAM_SURFACE_VELOCITY = 7,
    PARAM_DISTANCE = 8,
    PARAM_MIN_DISTANCE = 9,
    PARAM_MAX_DISTANCE = 10,
    PARAM_DISTANCE_COUNT = 11,
    PARAM_SURCHARGE_LEVEL = 12,
    PARAM_PMR = 13,
    PARAM_NOS = 14,
    PARAM_CONDUCTIVITY = 15,
    PARAM_SURCHARGE_VELOCITY = 16,
    PARAM_GAIN = 17,
    PARAM_MEASUREMENT_FLAG = 18,
    PARAM_RAW_LEVEL = 19,
    PARAM_PH = 20,
    PARAM_BEST_SCALE = 21,
    PARAM_BINS = 22,
    PARAM_IO_ANALOG_IN_1 = 23,
    PARAM_IO_ANALOG_IN_2 = 24,
    PARAM_INT_ANALOG_IN = 25,
    PARAM_TYPE_COUNT = 26,
};

// What the logger can measure: sources, the sensor types each source can
// carry, the parameters of each sensor type and the limits of each parameter.
// Constant tables only; every operation is static and has no side effects.
class TDataDef {
public:
    struct ParamInfoStruct {
        u32 labelId;
        UmT defaultUnit;
        u32 decimals;
        f32 minimum;
        f32 maximum;
    };

    static constexpr u32 MAX_SENSOR_PARAMS = 16;
    static constexpr u32 MAX_SRC_SENSOR_DEFS = 7;
    static constexpr u32 NUM_DATA_SOURCES = 6;

    struct SensorDefStruct {
        SensorTypeT type;
        u32 flag;
        u32 labelId;
        u32 numParams;
        ParamTypeT params[MAX_SENSOR_PARAMS];
    };

    struct DataSrcDefStruct {
        u32 labelId;
        u32 numSensorDefs;
        const SensorDefStruct* sensorDefs[MAX_SRC_SENSOR_DEFS];
    };

    struct InstrumentDefStruct {
        u32 numDataSources;
        const DataSrcDefStruct* dataSources[NUM_DATA_SOURCES];
    };

    static const SensorDefStruct* GetLoggerSensorDefStructPtr() { return &m_loggerSensorDef; }
    static const SensorDefStruct* GetKirVanSensorDefStructPtr() { return &m_kirvanSensorDef; }
    static const SensorDefStruct* GetVukoSensorDefStructPtr() { return &m_vuko3SensorDef; }
    static const SensorDefStruct* GetDuzSensorDefStructPtr() { return &m_duzSensorDef; }
    static const SensorDefStruct* GetPirelSensorDefStructPtr() { return &m_pirelSensorDef; }
    static const SensorDefStruct* GetUlvexSensorDefStructPtr() { return &m_ulvexSensorDef; }
    static const SensorDefStruct* GetpHSensorDefStructPtr() { return &m_pHSensorDef; }
    static const SensorDefStruct* GetIOSensorDefStructPtr() { return &m_ioSensorDef; }
    static const SensorDefStruct* GetBubblerSensorDefStructPtr() { return &m_bubblerSensorDef; }

    static const DataSrcDefStruct* GetLoggerDataSrcDefStructPtr() { return &m_loggerDataSrcDef; }
    static const DataSrcDefStruct* GetPort1DataSrcDefStructPtr() { return &m_port1DataSrcDef; }
    static const DataSrcDefStruct* GetPort2DataSrcDefStructPtr() { return &m_port2DataSrcDef; }
    static const DataSrcDefStruct* GetPort3DataSrcDefStructPtr() { return &m_port3DataSrcDef; }
    static const DataSrcDefStruct* GetPort4DataSrcDefStructPtr() { return &m_port4DataSrcDef; }
    static const DataSrcDefStruct* GetIODataSrcDefStructPtr() { return &m_ioDataSrcDef; }
    static const InstrumentDefStruct* GetInstrumentDefStructPtr() { return &m_instrumentDef; }

    // The definition of a sensor type, null for the port states and unknown
    // values; the definition of a source 0 to 5, null for any other.
    static const SensorDefStruct* GetSensorDef(u32 type);
    static const DataSrcDefStruct* GetDataSrcDef(u32 source);
    static bool HasParam(const SensorDefStruct* def, u32 param);

    static u32 GetSensorLblID(SensorTypeT type);
    // A value of 26 or more is a broken invariant (null returned).
    static const ParamInfoStruct* GetParamInfo(ParamTypeT param);
    // Replaces the list with the units the parameter may be shown in; leaves
    // it as passed for the parameters that have no unit list.
    static void GetParamSupportedUnits(ParamTypeT param, UnitSysT system, std::vector<UmT>& units);

private:
    static const ParamInfoStruct m_paramInfo[PARAM_TYPE_COUNT];
    static const SensorDefStruct m_loggerSensorDef;
    static const SensorDefStruct m_kirvanSensorDef;
    static const SensorDefStruct m_vuko3SensorDef;
    static const SensorDefStruct m_duzSensorDef;
    static const SensorDefStruct m_pirelSensorDef;
    static const SensorDefStruct m_ulvexSensorDef;
    static const SensorDefStruct m_pHSensorDef;
    static const SensorDefStruct m_ioSensorDef;
    static const SensorDefStruct m_bubblerSensorDef;
    static const DataSrcDefStruct m_loggerDataSrcDef;
    static const DataSrcDefStruct m_port1DataSrcDef;
    static const DataSrcDefStruct m_port2DataSrcDef;
    static const DataSrcDefStruct m_port3DataSrcDef;
    static const DataSrcDefStruct m_port4DataSrcDef;
    static const DataSrcDefStruct m_ioDataSrcDef;
    static const InstrumentDefStruct m_instrumentDef;
};
