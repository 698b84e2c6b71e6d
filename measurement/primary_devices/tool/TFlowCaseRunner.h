#pragma once
#include <array>
#include <string>

#include "TPrimaryDeviceSet.h"

// Runs the cases of the zpk-flow tool, one text line each:
//   TYPE INIT A0 A1 A2 A3 A4 TABLE LEVEL_IN VELOCITY_FPS
// INIT 1 configures the type's device with the five arguments (and TABLE:
// "-" for none or 480 hex digits of the 240 table bytes); 0 keeps the device
// as an earlier line left it. The answer is
//   INIT_RC FLOW_RC GPM MAX_LVL_IN AREA_RC AREA_IN2 MULTIPLIER
// with "-" for what was not called or does not apply.
class TFlowCaseRunner {
public:
    static constexpr u32 TABLE_SIZE = 240;

    // True and the answer line; false and a message for a line that is not a
    // case. Empty lines and lines starting with '#' give an empty answer.
    bool Run(const std::string& line, std::string& answer);

private:
    TPrimaryDeviceSet m_devices;
    // The devices keep the address of their table: one buffer per type.
    std::array<std::array<u8, TABLE_SIZE>, PD_NUM_TYPES> m_tables{};
};
