#pragma once

// Wires the lower layers' links to their providers, one step per stage of
// the system object's bring-up and in that order: a provider is wired in
// the step that starts it. A new link gets its adapter in TBringUpLinks.cpp
// and one line in the step of its provider (or in WireNotYetBuilt while the
// program has no such provider).
class TBringUpLinks {
public:
    // Before anything else: the system object counts reboot acknowledgements.
    static void WireSystem();
    // Battery-backed SRAM is up.
    static void WireMemory();
    // The file-transfer and remote-command registers are initialised: both
    // slave engines serve from the register server.
    static void WireSlave();
    // The settings files and the event log are started.
    static void WireFiles();
    // The language tables are loaded.
    static void WireLanguage();
    // Power management is about to start.
    static void WirePower();
    // The sampler lines are claimed; the alarm object's interfaces.
    static void WireSamplerAndAlarms();
    // The sensor driver base: the bus drivers, the port table and the
    // totals (loaded right after).
    static void WireSensors();
    // The I/O objects' health, output calibration, measurements and
    // destroy steps; loads their totals.
    static void WireIo();
    // The end of the bring-up: the screens the user interface starts on.
    static void WireScreens();
    // Providers the program does not have yet: their stand-ins answer.
    static void WireNotYetBuilt();
};
