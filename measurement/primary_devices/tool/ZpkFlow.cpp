// zpk-flow: runs the primary devices on cases read from standard input, one a
// line, for checking a site's setup or the equations against another source.
#include <iostream>
#include <string>

#include "TFlowCaseRunner.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::cerr << "usage: " << argv[0] << " < cases\n"
                  << "  case:   TYPE INIT A0 A1 A2 A3 A4 TABLE LEVEL_IN VELOCITY_FPS\n"
                  << "  answer: INIT_RC FLOW_RC GPM MAX_LVL_IN AREA_RC AREA_IN2 MULTIPLIER\n";
        return 2;
    }
    TFlowCaseRunner runner;
    std::string line, answer;
    for (unsigned long n = 1; std::getline(std::cin, line); ++n) {
        if (!runner.Run(line, answer)) {
            std::cerr << "line " << n << ": " << answer << "\n";
        } else if (!answer.empty()) {
            std::cout << answer << "\n";
        }
    }
    return 0;
}
