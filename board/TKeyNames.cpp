/*
 * Looks keys up in one fixed table, which also feeds the list, so the two cannot disagree. Names
 * must match exactly, case included, and the list keeps the table's order.
 */
#include "TKeyNames.h"

namespace {

struct KeyName {
    const char* name;
    int code;
};

const KeyName kKeys[] = {{"left-soft", 116}, {"status", 82}, {"up", 81},         {"left", 75},
                         {"right", 71},      {"down", 72},   {"right-soft", 79}, {"menu", 80}};

}  // namespace

int TKeyNames::CodeOf(const std::string& name) {
    for (const KeyName& k : kKeys) {
        if (name == k.name) return k.code;
    }
    return -1;
}

std::string TKeyNames::List() {
    std::string out;
    for (const KeyName& k : kKeys) {
        if (!out.empty()) out += ' ';
        out += k.name;
    }
    return out;
}
