/*
 * Feeds text lines to one TFlowCaseRunner and compares its answers. A line holds the type, a
 * configure flag, five arguments, a table in hex or "-", level and velocity. The answer holds the
 * Init and flow results, gpm, maximum level, area result, area and multiplier.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "PrimaryDeviceTables.h"
#include "TFlowCaseRunner.h"

namespace {

std::string Hex(const FlowTable& t) {
    std::string s;
    // Two hex digits and the terminating zero.
    char b[3];
    for (u8 v : t) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

TEST(FlowTool, AnswersCasesAndRemembersEachType) {
    TFlowCaseRunner r;
    std::string out;
    // Order matters, since one runner serves all lines: the second reuses the 90 degrees of the
    // first, and after the refused 200 degrees the fourth fails too. The type 4294967301 is 2^32 +
    // 5 and would pass for 5 if cut to 32 bits.
    const struct {
        std::string line;
        bool ok;
        std::string answer;
    } cases[] = {
        {"5 1 90 0 0 0 0 - 6 0", true, "0 0 199.10981381254146 24 1 0 -"},
        {"5 0 0 0 0 0 0 - 6 0", true, "- 0 199.10981381254146 24 1 0 -"},
        {"5 1 200 0 0 0 0 - 6 0", true, "1 1 0 24 1 0 -"},
        {"5 0 0 0 0 0 0 - 6 0", true, "- 1 0 24 1 0 -"},
        {"0 1 24 0 0 0 0 - 12 2", true, "0 0 1410.0447026984482 24 0 226.1946710584651 -"},
        {"35 1 nan 1 0 0 0 - 4 0", true, "1 1 0 0 1 0 -"},
        {"4 1 59 65535 65535 0 0 " + Hex(LevelAreaTable()) + " 10 1", true,
         "checked field by field below"},
        {"", true, ""},
        {"# a comment", true, ""},
        {"37 1 0 0 0 0 0 - 6 0", false, ""},
        // Types out of every integer's range are refused before any
        // conversion to an integer, whose result would be undefined.
        {"-1 1 0 0 0 0 0 - 6 0", false, ""},
        {"4294967301 1 0 0 0 0 0 - 6 0", false, ""},
        {"1e300 1 0 0 0 0 0 - 6 0", false, ""},
        {"nan 1 0 0 0 0 0 - 6 0", false, ""},
        {"-inf 1 0 0 0 0 0 - 6 0", false, ""},
        {"2.5 1 0 0 0 0 0 - 6 0", false, ""},
        {"5 2 0 0 0 0 0 - 6 0", false, ""},
        {"5 1 x 0 0 0 0 - 6 0", false, ""},
        {"4 1 59 1 1 0 0 00ff 10 1", false, ""},
        {"5 1 90 0 0 0 0 - 6", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Run(c.line, out), c.ok) << c.line.substr(0, 40);
        if (!c.ok) {
            EXPECT_FALSE(out.empty()) << c.line;
        } else if (c.line.compare(0, 2, "4 ") != 0) {
            // Compared as text, so the number format and the "-" placeholders are checked as well.
            EXPECT_EQ(out, c.answer) << c.line;
        } else {
            // Level-area point 10: area fraction 10000 of 65535, multiplier
            // fraction 35000 of 65535; flow = area / 144 * multiplier in cfs.
            std::istringstream in(out);
            std::string initRc, flowRc, gpm, maxLvl, areaRc, area, mult;
            in >> initRc >> flowRc >> gpm >> maxLvl >> areaRc >> area >> mult;
            // Init 0, flow 0, maximum level 59, area result 0 and area 10000, joined without
            // separators.
            EXPECT_EQ(initRc + flowRc + maxLvl + areaRc + area, "00590" "10000");
            EXPECT_DOUBLE_EQ(std::stod(mult), MultiplierFraction(10));
            EXPECT_DOUBLE_EQ(std::stod(gpm), 10000.0 / 144 * MultiplierFraction(10) * 448.83116883);
        }
    }
}

}  // namespace
