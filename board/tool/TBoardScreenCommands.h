#pragma once
#include <string>
#include <vector>

// The board tool's keypad and screen subcommands.
class TBoardScreenCommands {
public:
    // key ROOT press|release|tap NAME: a key command to the running
    // program's keypad (NAME: left-soft, status, up, left, right, down,
    // right-soft, menu, or a key code).
    static int Key(const std::vector<std::string>& args);
    // fb ROOT OUT.png: the LCD's frame buffer as a PNG file.
    static int Fb(const std::vector<std::string>& args);
};
