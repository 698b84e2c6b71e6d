#pragma once
#include <string>

// What a test or the board tool can do to the running program on the host
// board. Faults: each line of ROOT/board/faults names one point (for example
// "assert:SystemFsm" fails the system object's bring-up). A reboot request
// (SIGUSR1, sent by "zpk-board reboot ROOT") is turned by the system object
// into the same reboot signal a remote command publishes. The unit has none
// of these.
//
// Real-time scheduling: the unit's objects run their threads real-time
// FIFO. On the host board that takes the machine's cores from everything
// else under load (a check's own peer among them), so it is on only where
// ROOT/board/real-time says "on"; "zpk-board init" lays it out "off".
class TBoardHooks {
public:
    static bool Armed(const char* point);
    // Whether the program's objects run real-time: always on the unit.
    static bool RealTimeScheduling();
    // Async-signal-safe.
    static void RequestReboot();
    static bool TakeRebootRequest();
    // A pulse order for the sampler outputs, as the remote test command
    // gives one: ROOT/board/pulses holds "pacing N" or "totalizer N"; the
    // file is consumed.
    static bool TakePulseOrder(unsigned& count, char& totalizer);
    // "zpk-board run ROOT --screen-model" leaves ROOT/board/screen-model;
    // then the program writes the screen's text model to
    // ROOT/board/screen.txt after each redraw that changed it (replaced
    // whole, so a reader never sees half of it). Read once per run.
    static bool ScreenModelArmed();
    static void WriteScreenModel(const std::string& text);
};
