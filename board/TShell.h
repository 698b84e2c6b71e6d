#pragma once
#include <string>

// Shell commands of the program. On the unit they run through the system
// shell; the host build has no way to run them: every command goes to the
// board's command emulator, which logs it verbatim and carries out its effect
// on the board root.
class TShell {
public:
    // Like system(): the command's exit status, or -1 when no shell could run.
    static int Run(const std::string& command);
    // Runs the command and collects its standard output and error through a
    // pipe; false when it could not be run (on the host board also while the
    // board fault "shell:popen" is armed).
    static bool ReadOutput(const std::string& command, std::string& output);
    // Flushes the file systems.
    static void Sync();
};
