// The flow tool run as a user runs it, on standard input and output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TBuildTree.h"

namespace {

TEST(FlowTool, ReadsStandardInputAndReportsBadLines) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/zpk-flow-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    // The temporary stream closes at the end of this statement, so the input is complete on disk
    // before the tool starts. The third line does not configure type 13 again: its answer needs
    // the 12 inch size from the first line, kept across the bad one.
    std::ofstream(in) << "13 1 12 0 0 0 0 - 12 0\nnonsense\n13 0 0 0 0 0 0 - 24 0\n";
    const std::string cmd = TBuildTree::Program("zpk-flow") + " <" + in + " >" + out + " 2>" + err;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    EXPECT_EQ(o.str(), "0 0 1772.8831168785002 30 1 0 -\n- 0 5191.3056240106171 30 1 0 -\n");
    EXPECT_NE(e.str().find("line 2: "), std::string::npos) << e.str();
    for (const std::string& f : {in, out, err}) std::remove(f.c_str());
    rmdir(dir);
}

}  // namespace
