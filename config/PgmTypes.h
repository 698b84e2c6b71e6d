#pragma once
#include "Types.h"

// Enumerations of the program's settings. The image stores each in one byte.

typedef u8 LogChanT;  // log channel 0 to 15

enum AIChanT : u32 { AI_CHAN_1 = 0, AI_CHAN_2 = 1 };
enum AOChanT : u32 { AO_CHAN_1 = 0, AO_CHAN_2 = 1, AO_CHAN_3 = 2 };
enum DOChanT : u32 { DO_CHAN_1 = 0, DO_CHAN_2, DO_CHAN_3, DO_CHAN_4 };
enum DIChanT : u32 { DI_CHAN_1 = 0, DI_CHAN_2, DI_CHAN_3, DI_CHAN_4 };
enum ACRelayChanT : u32 { AC_RELAY_CHAN_1 = 0, AC_RELAY_CHAN_2, AC_RELAY_CHAN_3, AC_RELAY_CHAN_4 };
enum DOIntChanT : u32 { DO_INT_CHAN_1 = 0, DO_INT_CHAN_2 };
enum DIIntChanT : u32 { DI_INT_CHAN_1 = 0, DI_INT_CHAN_2 };
enum ACRelayIntChanT : u32 { AC_RELAY_INT_CHAN_1 = 0, AC_RELAY_INT_CHAN_2 };

enum ScaleT : u32 { SCALE_0_20MA = 0, SCALE_4_20MA = 1 };
enum LoopPwrT : u32 { LOOP_PWR_EXTERNAL = 0, LOOP_PWR_INTERNAL = 1 };
enum AITypeT : u32 { AI_TYPE_LOOP_CURRENT = 0, AI_TYPE_PULSE = 1 };
enum DITrigTypeT : u32 { DI_TRIG_LOW_TO_HIGH = 0, DI_TRIG_HIGH_TO_LOW = 1 };
enum DIVolRefT : u32 { DI_VOLREF_INTERNAL = 0, DI_VOLREF_EXTERNAL = 1 };

// 0 to 3 flow of sensor ports 1 to 4, 4 internal analog input, 5 and 6 module
// analog inputs 1 and 2, 7 none.
enum TotalizerSrcT : u32 {
    TOT_SRC_PORT1 = 0,
    TOT_SRC_PORT2,
    TOT_SRC_PORT3,
    TOT_SRC_PORT4,
    TOT_SRC_INT_AI,
    TOT_SRC_IO_AI1,
    TOT_SRC_IO_AI2,
    TOT_SRC_NONE,
    TOT_SRC_COUNT = 7
};
enum TotalizerScalingFactorT : u32 {
    TOT_SCALE_X1 = 0,
    TOT_SCALE_X10,
    TOT_SCALE_X100,
    TOT_SCALE_X1000,
    TOT_SCALE_X10000,
    TOT_SCALE_X100000,
    TOT_SCALE_X1000000,
    TOT_SCALE_X0_1
};
// 0 none, 1 to 4 flow of sensor ports 1 to 4, 5 internal analog input, 6 and
// 7 module analog inputs 1 and 2.
enum SamplePaceSrcT : u32 {
    PACE_SRC_NONE = 0,
    PACE_SRC_PORT1,
    PACE_SRC_PORT2,
    PACE_SRC_PORT3,
    PACE_SRC_PORT4,
    PACE_SRC_INT_AI,
    PACE_SRC_IO_AI1,
    PACE_SRC_IO_AI2
};

enum MedianFilterSizeT : u32 { MEDIAN_OFF = 0, MEDIAN_3 = 3, MEDIAN_5 = 5, MEDIAN_7 = 7, MEDIAN_9 = 9, MEDIAN_11 = 11 };
enum VelMethodT : u32 { VEL_METHOD_DIRECT_MEAN = 0, VEL_METHOD_MULTIPLIER = 1 };
enum UsonicTypeT : u32 { USONIC_STANDARD = 0, USONIC_LONG_RANGE = 1 };
enum UsonicCfgT : u32 { USONIC_DOWNLOOKING = 0, USONIC_IN_PIPE = 1 };
enum UlvexGainProfileT : u32 { ULVEX_GAIN_0 = 0, ULVEX_GAIN_1, ULVEX_GAIN_2, ULVEX_GAIN_3, ULVEX_GAIN_4, ULVEX_GAIN_5 };
enum ACFreqT : u32 { AC_FREQ_60HZ = 0, AC_FREQ_50HZ = 1 };
