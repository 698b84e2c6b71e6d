#pragma once
#include <string>
#include <vector>

// Tests link this in place of the program's assertion handler: every
// Q_onAssert call is recorded and returns, as the program's handler does;
// a call through an unwired link fails the running test with its name.
class TAssertRecorder {
public:
    struct Entry {
        std::string module;
        int line;
    };
    static void Clear();
    static size_t Count();
    static std::vector<Entry> All();
    static bool Has(const std::string& module);
    static void Record(const char* module, int line);
};
