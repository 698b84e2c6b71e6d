#pragma once

// The logs, the settings and the sensor ports alike for every test,
// whatever an earlier test in the process left: a log an earlier test
// started is powered up again (a new object, not started: a test starts the
// logs it uses), the settings and the program come up through their start-up
// on this test's fresh board root as after a reboot (no files: the
// defaults), and the ports are identifying their sensors. Needs this test's
// board root, event pool and signals.
class TFreshUnit {
public:
    // False when the SRAM model cannot be opened.
    static bool Start();
};
