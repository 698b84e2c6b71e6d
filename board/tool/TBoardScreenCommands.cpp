/*
 * Serves two one-shot subcommands that reach the board through files under its root. Key sends one
 * text line into the keypad FIFO; Fb maps the frame buffer file and passes its pixels to
 * TPngWriter. Both return -1 for bad arguments, 1 after a message on stderr and 0 on success.
 */
#include "TBoardScreenCommands.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TKeyNames.h"
#include "TPngWriter.h"

namespace {

constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 320;

}  // namespace

int TBoardScreenCommands::Key(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[1] != "press" && args[1] != "release" && args[1] != "tap")) return -1;
    if (TKeyNames::CodeOf(args[2]) < 0) {
        std::fprintf(stderr, "zpk-board: unknown key %s (keys: %s)\n", args[2].c_str(), TKeyNames::List().c_str());
        return 1;
    }
    const std::string fifo = args[0] + "/board/keypad";
    // With O_NONBLOCK, opening a FIFO that has no reader fails at once, so the command reports it
    // instead of hanging.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "zpk-board: no keypad at %s (is the program running?): %s\n", fifo.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string line = args[1] + " " + args[2] + "\n";
    // The command goes out in a single write, so that lines from two senders do not mix; a short
    // write counts as failure.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) {
        std::fprintf(stderr, "zpk-board: cannot write to %s\n", fifo.c_str());
        return 1;
    }
    return 0;
}

int TBoardScreenCommands::Fb(const std::vector<std::string>& args) {
    if (args.size() != 2) return -1;
    const std::string fbPath = args[0] + "/board/lcd.fb";
    const int fd = ::open(fbPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // At least 240 * 320 * 2 = 153600 bytes are needed: touching mapped pages past the file's end
    // would raise SIGBUS.
    if (fd < 0 || fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kWidth * kHeight * 2) {
        std::fprintf(stderr, "zpk-board: no frame buffer at %s\n", fbPath.c_str());
        if (fd >= 0) ::close(fd);
        return 1;
    }
    // The mapping stays valid after the descriptor is closed.
    void* p = mmap(nullptr, kWidth * kHeight * 2, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "zpk-board: cannot map %s\n", fbPath.c_str());
        return 1;
    }
    const bool ok = TPngWriter::WriteRgb565(args[1], kWidth, kHeight, static_cast<const uint16_t*>(p));
    munmap(p, kWidth * kHeight * 2);
    if (!ok) {
        std::fprintf(stderr, "zpk-board: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}
