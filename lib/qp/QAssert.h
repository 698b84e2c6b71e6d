#pragma once

// The application's handler for broken invariants, called by the framework and
// by the program. It returns to its caller, so every caller must return its
// failure afterwards without using the value it found bad.
void Q_onAssert(char const* module, int line);

// The one assertion form: raises the assertion of module (the file's
// kModule, its name in single quotes) at this line and yields false, so the
// caller hands its failure back at once: `return Q_FAIL(kModule);` in a
// function that answers bool, `Q_FAIL(kModule); return 0;` elsewhere.
#define Q_FAIL(module) Q_Fail((module), __LINE__)

inline bool Q_Fail(char const* module, int line) {
    Q_onAssert(module, line);
    return false;
}
