/*
 * Maps absolute unit paths onto a board root directory in the host build and leaves them unchanged
 * otherwise. Path and StatePath build on Root, whose string is filled from the environment on
 * first use and then shared. A root chosen by SetRoot replaces it for later calls.
 */
#include "TBoard.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string ReadRootFromEnvironment() {
#ifdef ZPK_HOST_BOARD
    const char* root = std::getenv(TBoard::kRootVariable);
    if (root == nullptr || root[0] == '\0') {
        static const char kMsg[] =
            "zpk: ZPK_BOARD_ROOT is not set. This host build runs only against a board root "
            "(lay one out with 'zpk-board init ROOT' and start it with 'zpk-board run ROOT'); "
            "it never touches this machine's own devices.\n";
        (void)!write(2, kMsg, sizeof(kMsg) - 1);
        _exit(2);
    }
    std::string r(root);
    // "/srv/b//" becomes "/srv/b", so appending "/dev/x" gives no doubled slash; a lone "/" stays.
    while (r.size() > 1 && r.back() == '/') {
        r.pop_back();
    }
    return r;
#else
    return std::string();
#endif
}

}  // namespace

std::string& TBoard::RootRef() {
    // Read lazily: globals claim GPIO lines before main runs.
    static std::string root = ReadRootFromEnvironment();
    return root;
}

const std::string& TBoard::Root() { return RootRef(); }

bool TBoard::IsHost() {
#ifdef ZPK_HOST_BOARD
    return true;
#else
    return false;
#endif
}

void TBoard::SetRoot(const std::string& root) {
    // The environment first, so that a first lazy read finds this root.
    if (IsHost()) {
        setenv(kRootVariable, root.c_str(), 1);
    }
    // Needed when the root was already read, since the environment is consulted only once.
    RootRef() = root;
}

std::string TBoard::Path(const char* unitPath) {
    // Relative paths pass through unchanged, and null gives an empty string.
    if (!IsHost() || unitPath == nullptr || unitPath[0] != '/') {
        return unitPath == nullptr ? std::string() : std::string(unitPath);
    }
    return Root() + unitPath;
}

std::string TBoard::StatePath(const char* name) { return Root() + "/board/" + name; }
