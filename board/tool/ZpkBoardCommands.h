#pragma once
#include <string>
#include <vector>

// One subcommand of zpk-board; run returns the exit code, -1 for bad usage.
struct BoardCommand {
    const char* name;
    const char* args;
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};
