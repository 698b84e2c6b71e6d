/*
 * Makes a temporary directory, fills it with the board layout and makes it the board root, then
 * reloads the clock. The file methods put the unit's path behind that root, and the destructor
 * deletes the whole tree.
 */
#include "TTempBoard.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TBoard.h"
#include "TBoardLayout.h"
#include "TSysClock.h"

TTempBoard::TTempBoard() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zpk-board-XXXXXX").string();
    // mkdtemp replaces the X characters in place and returns a pointer into tmpl, so m_root takes
    // a copy.
    char* dir = mkdtemp(&tmpl[0]);
    m_root = dir ? dir : "/tmp/zpk-board-failed";
    TBoardLayout::Create(m_root);
    TBoard::SetRoot(m_root);
    TSysClock::Reload();
}

TTempBoard::~TTempBoard() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::string TTempBoard::ReadFile(const std::string& unitPath) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(m_root + unitPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TTempBoard::WriteFile(const std::string& unitPath, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(m_root + unitPath).parent_path());
    std::ofstream(m_root + unitPath, std::ios::binary | std::ios::trunc) << content;
}

std::string TTempBoard::CommandLog() const { return ReadFile("/board/commands.log"); }

// The program's global instances claim GPIO lines when they are built: a
// board root for the whole test process exists before them.
void ZpkBeforeGlobals() { TBoardLayout::CreateTempRoot("zpk-globals"); }
