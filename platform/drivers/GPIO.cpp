/*
 * Drives one GPIO line through its sysfs files: the constructor exports the line, after which
 * direction, level and edge type are text attributes in its directory. The level can be reached by
 * getValue and setValue, which go through the path on each call, or by a stream that streamOpen
 * keeps open for streamRead and streamWrite. waitForEdge starts a thread that reports edges to a
 * callback until waitForEdgeCancel or the destructor ends it.
 */
#include "GPIO.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

#include "QAssert.h"
#include "TBoard.h"
#include "TGpioEdgeWait.h"
#include "TSysfs.h"
#include "TSysfsFile.h"
#include "TTimer.h"

namespace {
constexpr const char* kModule = "'gpio'";
constexpr u32 kPinsPerBank = 32;
// Indexed by EdgeT in both directions, so the order here must follow the enumerators.
const char* const kEdgeNames[] = {"none", "rising", "falling", "both"};

// Strips the line end that an attribute carries, so "in\n" compares equal to "in"; blank text
// gives an empty string.
std::string FirstWord(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_first_of(" \t\r\n", b);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}
}  // namespace

GPIO::GPIO(PortT bank, u32 pin)
    : m_bank(bank),
      m_pin(pin),
      m_number(0),
      m_dir(DIR_UNKNOWN),
      m_callback(nullptr),
      m_callbackArg(0),
      m_debounceMs(0),
      m_valueFd(-1),
      m_threadRunning(0),
      m_thread(),
      m_outStream(nullptr),
      m_inStream(nullptr),
      m_wakeFd(-1),
      m_exported(false) {
    // Returning here leaves m_path empty, which is what valid() tests, so later calls on the
    // object are refused.
    if (pin >= kPinsPerBank) {
        Q_FAIL(kModule);
        return;
    }
    // Lines are numbered through the banks: bank value 2 with pin 5 gives 2 * 32 + 5 = 69, and the
    // directory gpio69/.
    m_number = static_cast<u16>(static_cast<u32>(bank) * kPinsPerBank + pin);
    m_path = std::string(kGpioPath) + "gpio" + std::to_string(m_number) + "/";
    lock();
}

GPIO::GPIO(PortT bank, u32 pin, DirT dir, ValueT value) : GPIO(bank, pin) {
    // A refused export leaves the line to its owner.
    if (!valid() || !m_exported) return;
    // The direction goes first, because setValue refuses a line whose cached direction is not out.
    setDir(dir);
    if (dir == DIR_OUT) {
        setValue(value);
    } else {
        setEdgeType(EDGE_NONE);
    }
}

GPIO::~GPIO() {
    // The polling thread works on this object's members, so it has to end before they go.
    waitForEdgeCancel();
    // A line that another object owns (its export was refused) stays.
    if (m_exported && isLocked()) {
        unlock();
    }
    streamClose();
}

bool GPIO::valid() const { return !m_path.empty(); }

bool GPIO::isLocked() const { return valid() && TSysfs::Exists(m_path); }

bool GPIO::lock() {
    if (!valid()) return false;
    // A directory that is already there means the line was exported elsewhere; m_exported then
    // stays false and this object will not unexport it.
    if (isLocked()) {
        Q_FAIL(kModule);
        return false;
    }
    const bool ok = write(kGpioPath, "export", std::to_string(m_number));
    DelaySoft(TSysfsFile::ExportSettleMs(kSettleMs));
    m_exported = ok;
    return ok;
}

bool GPIO::unlock() {
    if (!valid()) return false;
    if (!isLocked()) {
        Q_FAIL(kModule);
        return false;
    }
    const bool ok = write(kGpioPath, "unexport", std::to_string(m_number));
    DelaySoft(TSysfsFile::ExportSettleMs(kSettleMs));
    // Forgetting the direction makes the next setDir write it again instead of trusting the cache.
    m_dir = DIR_UNKNOWN;
    m_exported = false;
    return ok;
}

bool GPIO::write(const std::string& path, const char* name, const std::string& text) {
    if (!TSysfs::Write(path + name, text)) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

std::string GPIO::read(const std::string& path, const char* name) {
    std::string line;
    if (!TSysfs::ReadLine(path + name, line)) {
        Q_FAIL(kModule);
        return std::string();
    }
    return line;
}

GPIO::DirT GPIO::getDir() {
    if (!valid()) return DIR_UNKNOWN;
    // An unreadable direction is no direction: the callers refuse to go on.
    std::string line;
    if (!TSysfs::ReadLine(m_path + "direction", line)) {
        Q_FAIL(kModule);
        return DIR_UNKNOWN;
    }
    // Refreshes the cache that setDir and setValue rely on; a readable word other than "in" counts
    // as out.
    m_dir = FirstWord(line) == "in" ? DIR_IN : DIR_OUT;
    return m_dir;
}

bool GPIO::setDir(DirT dir) {
    if (!valid()) return false;
    if (dir != DIR_IN && dir != DIR_OUT) {
        Q_FAIL(kModule);
        return false;
    }
    if (dir == m_dir) return true;
    if (!write(m_path, "direction", dir == DIR_IN ? "in" : "out")) return false;
    m_dir = dir;
    return true;
}

GPIO::ValueT GPIO::getValue() {
    if (!valid()) return VALUE_LOW;
    // Only "0" is low; other text, including the empty string of a failed read, counts as high.
    return FirstWord(read(m_path, "value")) == "0" ? VALUE_LOW : VALUE_HIGH;
}

bool GPIO::setValue(ValueT v) {
    if (!valid()) return false;
    // Tests the cached direction, not the attribute, so setDir or getDir must have found the line
    // to be an output beforehand.
    if (m_dir != DIR_OUT || (v != VALUE_LOW && v != VALUE_HIGH)) {
        Q_FAIL(kModule);
        return false;
    }
    return write(m_path, "value", v == VALUE_LOW ? "0" : "1");
}

bool GPIO::setEdgeType(EdgeT edge) {
    if (!valid()) return false;
    if (getDir() != DIR_IN || edge < EDGE_NONE || edge > EDGE_BOTH) {
        Q_FAIL(kModule);
        return false;
    }
    return write(m_path, "edge", kEdgeNames[edge]);
}

GPIO::EdgeT GPIO::getEdgeType() {
    if (!valid()) return EDGE_NONE;
    if (getDir() != DIR_IN) {
        Q_FAIL(kModule);
        return EDGE_NONE;
    }
    const std::string e = FirstWord(read(m_path, "edge"));
    for (int i = EDGE_NONE; i <= EDGE_BOTH; ++i) {
        if (e == kEdgeNames[i]) return static_cast<EdgeT>(i);
    }
    Q_FAIL(kModule);
    return EDGE_NONE;
}

// Opens the stream that fits the present direction and keeps one already open, so repeated calls
// are harmless.
bool GPIO::streamOpen() {
    if (!valid()) return false;
    const std::string file = TBoard::Path(m_path + "value");
    const DirT dir = getDir();
    if (dir == DIR_UNKNOWN) return false;
    if (dir == DIR_OUT) {
        if (m_outStream == nullptr) m_outStream = std::fopen(file.c_str(), "r+e");
        return m_outStream != nullptr;
    }
    if (m_inStream == nullptr) {
        m_inStream = std::fopen(file.c_str(), "re");
        // Unbuffered, so that each read reaches the attribute.
        if (m_inStream != nullptr) std::setvbuf(m_inStream, nullptr, _IONBF, 0);
    }
    return m_inStream != nullptr;
}

bool GPIO::streamWrite(ValueT v) {
    if (!valid()) return false;
    if (getDir() != DIR_OUT || m_outStream == nullptr || (v != VALUE_LOW && v != VALUE_HIGH)) {
        Q_FAIL(kModule);
        return false;
    }
    // The attribute takes each write whole; the rewind keeps a plain file
    // (host board) holding just the last level.
    std::rewind(m_outStream);
    const char* text = v == VALUE_LOW ? "0\n" : "1\n";
    // The flush sends the level out now; otherwise it would wait in the stream's buffer.
    const bool ok = std::fputs(text, m_outStream) >= 0 && std::fflush(m_outStream) == 0;
    if (ok) TSysfsFile::StreamWritten(m_path + "value", text);
    return ok;
}

GPIO::ValueT GPIO::streamRead() {
    if (!valid()) return VALUE_LOW;
    if (getDir() != DIR_IN || m_inStream == nullptr) {
        Q_FAIL(kModule);
        return VALUE_LOW;
    }
    // Without the rewind a second read would start behind the first one's text and find the end of
    // the file.
    std::rewind(m_inStream);
    char word[16] = {};
    if (std::fscanf(m_inStream, "%15s", word) == 1) {
        if (std::strcmp(word, "0") == 0) return VALUE_LOW;
        if (std::strcmp(word, "1") == 0) return VALUE_HIGH;
    }
    Q_FAIL(kModule);
    return VALUE_LOW;
}

void GPIO::streamClose() {
    if (m_outStream != nullptr) std::fclose(m_outStream);
    if (m_inStream != nullptr) std::fclose(m_inStream);
    m_outStream = nullptr;
    m_inStream = nullptr;
}

bool GPIO::waitForEdge(EdgeCallbackT callback, const char* name, u32 arg) {
    if (callback == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    if (!valid()) return false;
    m_callback = callback;
    m_callbackArg = arg;
    // With the thread already running, only the callback and its argument are replaced; the new
    // name is ignored.
    if (m_threadRunning.load()) return true;
    m_wakeFd = eventfd(0, EFD_CLOEXEC);
    // Set before the thread exists, since edgeLoop leaves its loop as soon as it reads 0.
    m_threadRunning = 1;
    if (m_wakeFd < 0 || pthread_create(&m_thread, nullptr, &GPIO::threadedPoll, this) != 0) {
        m_threadRunning = 0;
        if (m_wakeFd >= 0) close(m_wakeFd);
        m_wakeFd = -1;
        Q_FAIL(kModule);
        return false;
    }
    // Linux limits a thread name to 15 characters; a longer one raises the assertion, but the
    // thread runs on and the call still succeeds.
    if (pthread_setname_np(m_thread, (name != nullptr && name[0] != '\0') ? name : "GPIO:Poll") != 0) {
        Q_FAIL(kModule);
    }
    return true;
}

void GPIO::waitForEdgeCancel() {
    // The exchange lets one caller through, and returns at once if no wait was started.
    if (!m_threadRunning.exchange(0)) return;
    // Clearing the flag does not wake a blocked thread; this write makes the descriptor it was
    // given readable.
    const u64 one = 1;
    (void)!::write(m_wakeFd, &one, sizeof(one));
    // A thread cannot join itself, so a cancel from within the callback takes the other branch.
    if (pthread_equal(pthread_self(), m_thread)) {
        pthread_detach(m_thread);  // cancelled from its own callback
    } else {
        pthread_join(m_thread, nullptr);
        // Closed after the join, when the thread can no longer be using the descriptor.
        close(m_wakeFd);
    }
    m_wakeFd = -1;
}

void* GPIO::threadedPoll(void* self) {
    static_cast<GPIO*>(self)->edgeLoop();
    return nullptr;
}

// Calls the callback once as soon as the wait starts (the value is never
// read, so the first wait returns at once), then once per edge.
void GPIO::edgeLoop() {
    // Reads the direction without touching the owner's cached one.
    if (FirstWord(read(m_path, "direction")) != "in") {
        Q_FAIL(kModule);
        return;
    }
    auto fire = [this]() {
        // An argument of 0 counts as missing: the assertion is raised in place of the callback, so
        // waitForEdge needs a non-zero one.
        if (m_callback == nullptr || m_callbackArg == 0) {
            Q_FAIL(kModule);
            return;
        }
        m_callback(m_callbackArg);
    };
    TGpioEdgeWait edges;
    if (!edges.Open(m_path, m_wakeFd)) {
        Q_FAIL(kModule);
        return;
    }
    m_valueFd = edges.Fd();
    while (m_threadRunning.load()) {
        const bool edge = edges.Wait();
        // Tested again after the wait, so that a wake-up by the cancel is not reported as an edge.
        if (!m_threadRunning.load()) break;
        if (edge) fire();
    }
    edges.Close();
    m_valueFd = -1;
}
