/*
 * Resolves unit paths through the board root for reading and existence tests, and hands writes to
 * TSysfsFile.
 */
#include "TSysfs.h"

#include <unistd.h>

#include <fstream>

#include "TBoard.h"
#include "TSysfsFile.h"

bool TSysfs::Write(const std::string& unitPath, const std::string& text) { return TSysfsFile::Write(unitPath, text); }

bool TSysfs::ReadLine(const std::string& unitPath, std::string& line) {
    std::ifstream in(TBoard::Path(unitPath));
    if (!in) return false;
    line.clear();
    // An empty file still counts as read and gives an empty line.
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool TSysfs::Exists(const std::string& unitPath) { return access(TBoard::Path(unitPath).c_str(), F_OK) == 0; }
