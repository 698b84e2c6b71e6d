#pragma once
#include <string>

// The names of the keypad's eight keys on the host board and their input
// key codes.
class TKeyNames {
public:
    // -1 when the name is none of the eight.
    static int CodeOf(const std::string& name);
    // The eight names separated by spaces.
    static std::string List();
};
