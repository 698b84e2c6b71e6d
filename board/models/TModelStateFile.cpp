/*
 * Exchanges text files with a chip model: presets are read in, state is written out. Both do
 * nothing until a name is set, and LoadPresets can be called often because it parses only a
 * changed file.
 */
#include "TModelStateFile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TBoard.h"

namespace {
std::string ChipsDir() { return TBoard::StatePath("chips"); }
}  // namespace

unsigned long TModelStateFile::Number(const std::string& value) { return std::strtoul(value.c_str(), nullptr, 0); }

void TModelStateFile::LoadPresets(const ApplyT& apply) {
    if (m_name.empty()) return;
    const std::string path = ChipsDir() + "/" + m_name + ".preset";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return;
    // Path, modification time to the nanosecond and size must all match for the file to count as
    // already applied.
    if (path == m_loadedFrom && st.st_mtim.tv_sec == m_loadedAt.tv_sec && st.st_mtim.tv_nsec == m_loadedAt.tv_nsec &&
        st.st_size == m_loadedSize) {
        return;
    }
    m_loadedFrom = path;
    m_loadedAt = st.st_mtim;
    m_loadedSize = st.st_size;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#') continue;
        apply(line.substr(0, eq), line.substr(eq + 1));
    }
}

void TModelStateFile::Save(const std::string& text) {
    if (m_name.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(ChipsDir(), ec);
    const std::string path = ChipsDir() + "/" + m_name + ".state";
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
    }
    // Renaming the finished file over the old one keeps readers from seeing half-written text.
    std::filesystem::rename(tmp, path, ec);
}

void TModelStateFile::Forget() {
    m_loadedFrom.clear();
    m_loadedAt = {0, 0};
    m_loadedSize = -1;
}
