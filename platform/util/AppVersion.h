#pragma once
#include "Types.h"

// Firmware and boot-loader versions times 100, as the PC software reads them.
constexpr u32 APP_VERSION_G = 130;
constexpr u32 BOOT_VERSION_G = 100;

// The firmware's build date as the compiler gives it: month abbreviation,
// day and year ("Aug 14 2018").
extern const char* const appBuildDateG;
