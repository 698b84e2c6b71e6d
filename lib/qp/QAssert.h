#pragma once

// The application's handler for broken invariants, called by the framework and
// by the program. It returns to its caller, so every caller must return its
// failure afterwards without using the value it found bad.
void Q_onAssert(char const* module, int line);
