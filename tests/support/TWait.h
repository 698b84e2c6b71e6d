#pragma once
#include <functional>
#include <string>

// How tests wait: on a condition, for as long as a busy machine may need
// (the wait ends as soon as the condition holds), never for a fixed while.
// What must not happen is watched for a short, fixed time instead: a slow
// machine can only miss it, never fail a sound build.
class TWait {
public:
    static constexpr int kDueMs = 20000;

    // True once done() holds; false when ms passed first.
    static bool Until(const std::function<bool()>& done, int ms = kDueMs);
    // Whether this process's thread of that name sleeps in select: a port
    // reader that is back waiting for a frame or a command. Where the kernel
    // names no wait channel, sleeping is taken for it.
    static bool ThreadSleepsInSelect(const std::string& name);
};
