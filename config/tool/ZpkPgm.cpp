// zpk-pgm: writes the default logger program image to a file.
#include <cstdio>
#include <cstring>

#include "QAssert.h"
#include "TLink.h"
#include "TPgmSettings.h"

namespace {
// Counts assertions so that main can fail the run at its end, since Q_onAssert returns and lets
// execution go on.
int assertsG = 0;
}

void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "zpk-pgm: assertion in %s at line %d\n", module ? module : "?", line);
    ++assertsG;
}

// The default image reads no other part of the program.
void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "zpk-pgm: unwired link %s\n", name); }

int main(int argc, char** argv) {
    // A leading dash is taken as an option, so "--help" prints the usage instead of creating a
    // file of that name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zpk-pgm FILE\n  writes the default program image (%u bytes) to FILE\n",
                     TPgmSettings::PGM_SIZE);
        return 2;
    }
    static TPgmSettings pgm(0);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "zpk-pgm: cannot create %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(pgm.PgmPtr(), 1, TPgmSettings::PGM_SIZE, f) == TPgmSettings::PGM_SIZE;
    // Buffered bytes may reach the file only on closing, so this result counts as well. It is
    // called separately so that a short write still closes the file.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || assertsG) {
        std::fprintf(stderr, "zpk-pgm: writing %s failed\n", argv[1]);
        return 1;
    }
    std::printf("%s: %u bytes, program id 0x%04X\n", argv[1], TPgmSettings::PGM_SIZE, pgm.GetPgmID());
    return 0;
}
