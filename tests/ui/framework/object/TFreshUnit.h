#pragma once

// The logs and settings objects as a test that has its own process finds
// them, whatever an earlier test in the process left: a log an earlier test
// started is powered up again (constructed anew, not started: a test starts
// the logs it uses), and the settings files and the program come up through
// their start-up on this test's fresh board root, as after a reboot (no
// files: the defaults). Needs the board root, the event pool and the
// framework's signals of this test.
class TFreshUnit {
public:
    // False when the SRAM model cannot be opened.
    static bool Start();
};
