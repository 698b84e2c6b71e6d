#pragma once

// The RT5200 and RT5300 screens in the entry table of the port settings
// and Calibration menus; installed at bring-up.
class TLevelSensorScreens {
public:
    static void Install();
};
