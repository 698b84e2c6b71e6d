#pragma once
#include <string>

// A fresh board root in a temporary directory for one test; the board's
// paths resolve under it until it is destroyed.
class TTempBoard {
public:
    TTempBoard();
    ~TTempBoard();
    TTempBoard(const TTempBoard&) = delete;
    TTempBoard& operator=(const TTempBoard&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const char* unitPath) const { return m_root + unitPath; }
    std::string ReadFile(const std::string& unitPath) const;
    void WriteFile(const std::string& unitPath, const std::string& content) const;
    // Lines of the command emulator's log.
    std::string CommandLog() const;

private:
    std::string m_root;
};
