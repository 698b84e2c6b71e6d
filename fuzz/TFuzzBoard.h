#pragma once
#include <string>

// The host board a fuzz target runs on, made once per process: a board root
// in a temporary folder with the log partition, the chip models, a started
// SRAM, an empty framework (published events are dropped) and the links'
// stand-ins. An assertion is a finding: no input from a PC may reach one.
class TFuzzBoard {
public:
    static void Start();
    static const std::string& Root();
};
