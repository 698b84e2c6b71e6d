#pragma once
#include <functional>

// How tests wait: on a condition, for as long as a busy machine may need
// (the wait ends as soon as the condition holds), never for a fixed while.
// What must not happen is watched for a short, fixed time instead: a slow
// machine can only miss it, never fail a sound build.
class TWait {
public:
    static constexpr int kDueMs = 20000;

    // True once done() holds; false when ms passed first.
    static bool Until(const std::function<bool()>& done, int ms = kDueMs);
};
