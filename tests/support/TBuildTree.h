#pragma once
#include <string>

// Where the build put what a test runs, found from the running test binary
// (in the build's bin/): no build path is compiled into a test, so a fresh
// checkout's build takes every test object from the compiler cache.
class TBuildTree {
public:
    // The build's program NAME, beside the test binary.
    static std::string Program(const char* name);
    // A path under the build folder (the parent of bin/).
    static std::string Path(const char* relative);

private:
    static std::string BinDir();
};
