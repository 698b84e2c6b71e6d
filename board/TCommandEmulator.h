#pragma once
#include <map>
#include <string>
#include <vector>

// The host board's stand-in for the unit's shell tools. It never passes a
// command to a real shell: each command line is appended verbatim to
// ROOT/board/commands.log (a command repeated more than 10 times in a row is
// logged 10 times and then counted in one "(repeated N more times)" line)
// and the known ones are carried out on the board
// root (directories, ROOT/proc/mounts, the boot-loader variables in
// ROOT/board/fw_env, the kernel texts of "uname -r" and "uname -v" in
// ROOT/board/uname as "release=" and "version=" lines, the emulated clock). "reboot" ends the process with
// kRebootExitCode, which the board tool answers by starting the program again.
class TCommandEmulator {
public:
    static constexpr int kRebootExitCode = 75;
    static constexpr int kWatchdogExitCode = 76;
    static constexpr int kUnknownCommand = 127;

    // Returns the command's exit status; output, when given, receives what
    // the command prints.
    static int Execute(const std::string& command, std::string* output);
    static void Sync();

    // The boot-loader variables as the emulator keeps them.
    static std::map<std::string, std::string> ReadEnv();
    static void WriteEnv(const std::map<std::string, std::string>& env);

    // Splits a command line into words; double quotes group, as a shell does.
    static std::vector<std::string> Split(const std::string& command);

private:
    static void Log(const std::string& command);
    static int Mount(const std::vector<std::string>& w);
    static int Umount(const std::vector<std::string>& w);
    static int Format(const std::string& device);
    static int SetTime(const std::string& text);
    static int Uname(const std::vector<std::string>& w, std::string* output);
    static void Reboot();
};
