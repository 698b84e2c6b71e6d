/*
 * Typed compile-time bounds, given as lower and upper pairs except for a few unsigned settings
 * that have only an upper bound. Nothing is enforced here: a value is held to its range only where
 * code compares it with the pair. A constexpr at namespace scope gives each source file its own
 * copy, so the header can be included widely without clashing definitions, but its includers must
 * be rebuilt when a number changes. A setting that is itself a range has two pairs, one for each
 * of its ends.
 */
#pragma once
#include "Types.h"

// Named limits of the program's settings. The setters and the editing screens
// check against these same constants. Limits written 999.99 and 0.01 are the
// nearest single-precision values.

// Log channels and alarms.
constexpr u16 MIN_RATEPERIOD_MINUTES = 1;
// 1440 minutes is 24 hours, so the longest period is one day.
constexpr u16 MAX_RATEPERIOD_MINUTES = 1440;

// Screen-only limits.
constexpr f32 KIRVAN_HEIGHT_VAL_MIN = 0.01f;
constexpr f32 KIRVAN_HEIGHT_VAL_MAX = 224.0f;
constexpr f32 USONIC_VELOCITY_VAL_MIN = 1.0f;
constexpr f32 USONIC_VELOCITY_VAL_MAX = 12.0f;
// On a 4 to 20 scale there is room below the live zero of 4, so an error value can sit at 3 as
// well as above 20.
constexpr f32 AO_ERR_LOOP_VAL_WITH_4_20_SCALE_LOW = 3.0f;
constexpr f32 AO_ERR_LOOP_VAL_WITH_4_20_SCALE_HIGH = 25.0f;
// On a 0 to 20 scale no current lies below the signal, so the range starts at 22, above full
// scale.
constexpr f32 AO_ERR_LOOP_VAL_WITH_0_20_SCALE_LOW = 22.0f;
constexpr f32 AO_ERR_LOOP_VAL_WITH_0_20_SCALE_HIGH = 25.0f;
constexpr u16 MIN_DATALOG_INHIBIT = 1;
constexpr u16 MAX_DATALOG_INHIBIT = 3600;
constexpr f32 MIN_PH_TEMP_LIMIT = -20.0f;
constexpr f32 MAX_PH_TEMP_LIMIT = 200.0f;
// The same span, -2 to 14, stands as separate literals in the PARAM_PH row of TDataDef.cpp; a
// change here does not reach that table.
constexpr f32 MIN_PH_VALUE_LIMIT = -2.0f;
constexpr f32 MAX_PH_VALUE_LIMIT = 14.0f;

// Kir-Van.
constexpr f32 KIRVAN_PMR1_MIN_MIN = 1.0f;
constexpr f32 KIRVAN_PMR1_MIN_MAX = 100.0f;
constexpr f32 KIRVAN_PMR1_MAX_MIN = 1.0f;
constexpr f32 KIRVAN_PMR1_MAX_MAX = 100.0f;
constexpr f32 KIRVAN_NOS1_MIN_MIN = 1.0f;
constexpr f32 KIRVAN_NOS1_MIN_MAX = 100.0f;
constexpr f32 KIRVAN_NOS1_MAX_MIN = 1.0f;
constexpr f32 KIRVAN_NOS1_MAX_MAX = 100.0f;
constexpr f32 KIRVAN_PMR2_MIN_MIN = 1.0f;
constexpr f32 KIRVAN_PMR2_MIN_MAX = 100.0f;
constexpr f32 KIRVAN_PMR2_MAX_MIN = 1.0f;
constexpr f32 KIRVAN_PMR2_MAX_MAX = 100.0f;
constexpr f32 KIRVAN_NOS2_MIN_MIN = 1.0f;
constexpr f32 KIRVAN_NOS2_MIN_MAX = 100.0f;
constexpr f32 KIRVAN_NOS2_MAX_MIN = 1.0f;
constexpr f32 KIRVAN_NOS2_MAX_MAX = 100.0f;
// The type is unsigned, so with a lower bound of 0 only the upper bound can reject a value.
constexpr u16 KIRVAN_APP_SETTINGS_NOH_VAL_MIN = 0;
constexpr u16 KIRVAN_APP_SETTINGS_NOH_VAL_MAX = 1000;
constexpr u16 KIRVAN_APP_SETTINGS_NOL_VAL_MIN = 0;
constexpr u16 KIRVAN_APP_SETTINGS_NOL_VAL_MAX = 99;
constexpr f32 KIRVAN_SITE_MULTIPLIER_MIN = -999.99f;
// The stored value is 999.989990234375, just under 999.99. A double 999.99 compared with it counts
// as too large, so convert the input to f32 before the check.
constexpr f32 KIRVAN_SITE_MULTIPLIER_MAX = 999.99f;
constexpr f32 KIRVAN_APP_SETTINGS_VAL_MIN = 0.0f;
constexpr f32 KIRVAN_APP_SETTINGS_VAL_MAX = 20.0f;
constexpr f32 KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MIN = 0.0f;
constexpr f32 KIRVAN_APP_SETTINGS_SUBVELOCITY_VAL_MAX = 999.0f;
constexpr f32 KIRVAN_USONIC_HEIGHT_MIN = 0.01f;
constexpr f32 KIRVAN_USONIC_HEIGHT_MAX = 999.99f;
// The upper sediment bound depends on the sensor: 12 here and for PIREL and ULVEX, 999.99 for
// KIRVUKO and BUBBLER. Use the constant of the sensor's own group.
constexpr f32 KIRVAN_SEDIMENT_MIN = 0.0f;
constexpr f32 KIRVAN_SEDIMENT_MAX = 12.0f;
constexpr f32 USONIC_VERIFY_LEVEL_VAL_MIN = -12.0f;
constexpr f32 USONIC_VERIFY_LEVEL_VAL_MAX = 12.0f;
constexpr f32 SURCHARGE_STABILITY_VARIANCE_MIN = 0.01f;
constexpr f32 SURCHARGE_STABILITY_VARIANCE_MAX = 999.99f;
constexpr u8 KIRVAN_TRIGGER_COUNT_VAL_MIN = 1;
constexpr u8 KIRVAN_TRIGGER_COUNT_VAL_MAX = 50;
constexpr f32 KIRVAN_AUTO_RANGE_MIN_MIN = -999.99f;
constexpr f32 KIRVAN_AUTO_RANGE_MIN_MAX = 999.99f;
constexpr f32 KIRVAN_AUTO_RANGE_MAX_MIN = -999.99f;
constexpr f32 KIRVAN_AUTO_RANGE_MAX_MAX = 999.99f;
constexpr f32 KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MIN = 1.0f;
constexpr f32 KIRVAN_CONDUCTIVITY_TRIGGER_VAL_MAX = 100.0f;
constexpr f32 DISTANCE_TURN_ON_VAL_MIN = 0.01f;
constexpr f32 DISTANCE_TURN_ON_VAL_MAX = 999.99f;
constexpr f32 DISTANCE_SWITCHOVER_VAL_MIN = 0.01f;
constexpr f32 DISTANCE_SWITCHOVER_VAL_MAX = 999.99f;
constexpr f32 SURCHARGE_LEVEL_TRIGGER_VAL_MIN = 0.01f;
constexpr f32 SURCHARGE_LEVEL_TRIGGER_VAL_MAX = 999.99f;
constexpr f32 DUZ_VELOCITY_MULTIPLIER_MIN = 1.0f;
constexpr f32 DUZ_VELOCITY_MULTIPLIER_MAX = 100.0f;

// Kir-Vuko.
constexpr u8 VUKO_NUM_SAMPLES_MIN = 1;
constexpr u8 VUKO_NUM_SAMPLES_MAX = 5;
// Zero is excluded, and the lower bound needs four decimals: shown with two, 0.0001 would read
// 0.00.
constexpr f32 KIRVUKO_SNSR_SITE_COEFF_MIN = 0.0001f;
constexpr f32 KIRVUKO_SNSR_SITE_COEFF_MAX = 0.1f;
constexpr f32 VUKO_LOW_LVL_CUTOUT_MIN = 0.0f;
constexpr f32 VUKO_LOW_LVL_CUTOUT_MAX = 999.0f;
constexpr f32 VUKO_BAD_VEL_MIN_MIN = -1.0f;
constexpr f32 VUKO_BAD_VEL_MIN_MAX = 1.0f;
constexpr f32 VUKO_BAD_VEL_MAX_MIN = -1.0f;
constexpr f32 VUKO_BAD_VEL_MAX_MAX = 1.0f;
constexpr f32 VUKO_SUB_VELOCITY_MIN = 0.0f;
constexpr f32 VUKO_SUB_VELOCITY_MAX = 999.0f;
constexpr f32 KIRVUKO_SNSR_OFFSET_MIN = 0.0f;
constexpr f32 KIRVUKO_SNSR_OFFSET_MAX = 24.0f;
constexpr f32 KIRVUKO_SEDIMENT_MIN = 0.0f;
constexpr f32 KIRVUKO_SEDIMENT_MAX = 999.99f;

// RT5100.
constexpr f32 PIREL_LOW_LVL_CUTOUT_MIN = 0.0f;
constexpr f32 PIREL_LOW_LVL_CUTOUT_MAX = 999.0f;
constexpr f32 PIREL_SITE_MULTIPLIER_MIN = -12.0f;
constexpr f32 PIREL_SITE_MULTIPLIER_MAX = 12.0f;
constexpr f32 PIREL_SEDIMENT_MIN = 0.0f;
constexpr f32 PIREL_SEDIMENT_MAX = 12.0f;
constexpr f32 PIREL_SUB_VELOCITY_MIN = 0.0f;
constexpr f32 PIREL_SUB_VELOCITY_MAX = 999.0f;
constexpr f32 PIREL_SNSR_OFFSET_MIN = 0.0f;
constexpr f32 PIREL_SNSR_OFFSET_MAX = 24.0f;
constexpr f32 PIREL_LVL_CAL_MIN = -12.0f;
constexpr f32 PIREL_LVL_CAL_MAX = 12.0f;

// RT5200.
constexpr f32 ULVEX_SEDIMENT_MIN = 0.0f;
constexpr f32 ULVEX_SEDIMENT_MAX = 12.0f;
constexpr f32 ULVEX_LVL_OFFSET_MIN = -24.0f;
constexpr f32 ULVEX_LVL_OFFSET_MAX = 24.0f;
constexpr u8 ULVEX_IN_REJECTION_FLTR_MIN = 1;
constexpr u8 ULVEX_IN_REJECTION_FLTR_MAX = 50;
constexpr u8 ULVEX_NOH_MIN = 0;
constexpr u8 ULVEX_NOH_MAX = 15;
constexpr u8 ULVEX_SAMPLE_RATE_MIN = 1;
constexpr u8 ULVEX_SAMPLE_RATE_MAX = 10;
constexpr f32 ULVEX_RANGE_DIST_MIN = 5.25f;
constexpr f32 ULVEX_RANGE_DIST_MAX = 156.0f;
// Equals ULVEX_GAIN_5, the last value of UlvexGainProfileT, and has to move with that enumeration.
// The first profile is 0, so an unsigned value needs no lower bound.
constexpr u8 ULVEX_GAIN_PROFILE_MAX = 5;
constexpr u8 ULVEX_TX_PWR_MIN = 2;
constexpr u8 ULVEX_TX_PWR_MAX = 30;

// RT5300.
constexpr u8 BUBBLER_BUBBLE_RATE_MIN = 1;
constexpr u8 BUBBLER_BUBBLE_RATE_MAX = 5;
constexpr u8 BUBBLER_AUTOPURGE_INT_MIN = 5;
constexpr u8 BUBBLER_AUTOPURGE_INT_MAX = 30;
constexpr f32 BUBBLER_SEDIMENT_MIN = 0.0f;
constexpr f32 BUBBLER_SEDIMENT_MAX = 999.99f;
constexpr f32 BUBBLER_LVL_ADJST_MIN = -999.99f;
constexpr f32 BUBBLER_LVL_ADJST_MAX = 999.99f;
constexpr f32 BUBBLER_SENSE_OFFSET_MIN = -999.99f;
constexpr f32 BUBBLER_SENSE_OFFSET_MAX = 999.99f;
constexpr f32 BUBBLER_LVL_CAL_MIN = 0.0f;
constexpr f32 BUBBLER_LVL_CAL_MAX = 1769.98f;

// Flow and diagnostics.
constexpr u8 FLOW_VEL_SRC_MAX = 6;
constexpr u16 PRIM_DEV_TYPE_MAX = 36;
constexpr u32 SENSOR_DIAG_INTVL_MAX = 10080;

// I/O, pacing, totalizers.
constexpr f32 AO_MEASURE_LOW_MIN = 2.0f;
constexpr f32 AO_MEASURE_LOW_MAX = 6.0f;
constexpr f32 AO_MEASURE_HIGH_MIN = 18.0f;
constexpr f32 AO_MEASURE_HIGH_MAX = 22.0f;
constexpr u32 MIN_AI_PULSE_WIDTH = 100;
constexpr u32 MAX_AI_PULSE_WIDTH = 2000;
constexpr u16 MECH_TOT_PLSE_WIDTH_MIN = 100;
constexpr u16 MECH_TOT_PLSE_WIDTH_MAX = 1000;
constexpr u16 MECH_TOT_PLSE_DELAY_MIN = 100;
constexpr u16 MECH_TOT_PLSE_DELAY_MAX = 500;
constexpr u32 MECH_TOT_VOL_PER_PULSE_MIN = 100;
// One million does not fit in 16 bits, hence u32 here while the pulse width and delay bounds are
// u16.
constexpr u32 MECH_TOT_VOL_PER_PULSE_MAX = 1000000;
