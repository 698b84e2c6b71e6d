/*
 * Finds the running test binary's folder through /proc/self/exe and builds other paths from it,
 * with "." standing in when the link cannot be read.
 */
#include "TBuildTree.h"

#include <filesystem>

std::string TBuildTree::BinDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

std::string TBuildTree::Program(const char* name) { return BinDir() + "/" + name; }

std::string TBuildTree::Path(const char* relative) {
    return std::filesystem::path(BinDir()).parent_path().string() + "/" + relative;
}
