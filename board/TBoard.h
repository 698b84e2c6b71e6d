#pragma once
#include <string>

// Resolves the unit's absolute paths. On the unit they are used as written;
// the host build places them under the board root named by ZPK_BOARD_ROOT,
// so the same code runs against a directory that the board tool lays out.
// Each executable prepares what the constructors of the global instances
// reach, before the first of them runs: the program has nothing to do (its
// board root comes with it), a test lays out a temporary board root.
void ZpkBeforeGlobals();

class TBoard {
public:
    static std::string Path(const char* unitPath);
    static std::string Path(const std::string& unitPath) { return Path(unitPath.c_str()); }

    // "" on the unit. On the host, an unset root stops the process with a
    // message before anything is touched.
    static const std::string& Root();
    static bool IsHost();

    // Tests and tools choose the root themselves.
    static void SetRoot(const std::string& root);
    // Host-only state of the board (models, emulator logs): ROOT/board/name.
    static std::string StatePath(const char* name);

    static constexpr const char* kRootVariable = "ZPK_BOARD_ROOT";

private:
    static std::string& RootRef();
};
