#include "TAssertRecorder.h"

#include <mutex>

#include "QAssert.h"
#include "TLink.h"
#include "gtest/gtest.h"

namespace {
// Never destroyed: the program's global instances may assert in their
// destructors, after the statics of this file would be gone.
std::mutex& Lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::vector<TAssertRecorder::Entry>& Entries() {
    static auto* e = new std::vector<TAssertRecorder::Entry>;
    return *e;
}
}  // namespace

void TAssertRecorder::Clear() {
    std::lock_guard<std::mutex> g(Lock());
    Entries().clear();
}

size_t TAssertRecorder::Count() {
    std::lock_guard<std::mutex> g(Lock());
    return Entries().size();
}

std::vector<TAssertRecorder::Entry> TAssertRecorder::All() {
    std::lock_guard<std::mutex> g(Lock());
    return Entries();
}

bool TAssertRecorder::Has(const std::string& module) {
    std::lock_guard<std::mutex> g(Lock());
    for (const auto& e : Entries()) {
        if (e.module == module) return true;
    }
    return false;
}

void TAssertRecorder::Record(const char* module, int line) {
    std::lock_guard<std::mutex> g(Lock());
    Entries().push_back({module ? module : "", line});
}

void Q_onAssert(char const* module, int line) { TAssertRecorder::Record(module, line); }

// A test that reaches a link nobody wired fails, naming the link.
void ZpkOnUnwiredLink(const char* name) { ADD_FAILURE() << "unwired link " << name; }
