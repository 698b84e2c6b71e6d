/*
 * Runs key scripts against the UI object and, when asked, reports texts that do not fit. Keys()
 * splits a script into tokens for Key(), TypeNumber(), UiTicks() and StepClockMs(); TypeNumber()
 * works through Key() too, so the presses it needs are recorded as taps. Screen() parses the
 * current text model anew at each call, which is how typed digits are read back. SetUp(), Key(),
 * UiTicks() and Open() end in CheckFit(), which counts its runs for the line TearDown() writes.
 */
#include "TKeyScript.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Crc.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "TGenSettings.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TScreenModel.h"
#include "TSramDriver.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "TUiMainScreens.h"
#include "TUiStateMgr.h"

namespace {

TUiMainScreens mainScreensG;

}  // namespace

void TKeyScript::SetUp() {
    TUiHarness::SetUp();
    // The prompts and captions come from the language tables.
    lngMgrG.Init();
    Arrange();
    // Applied after Arrange(), so the variable overrides a language the fixture chose there, and
    // before Start(), so the first screen already comes in it.
    if (const char* lang = std::getenv("ZPK_FIT_LANGUAGE")) {
        ASSERT_TRUE(genSettingsG.PutLanguageID(static_cast<u8>(std::atoi(lang))));
    }
    homeScreensLinkG.Wire(&mainScreensG);
    Start();
    CheckFit();
}

void TKeyScript::TearDown() {
    // The last frame is copied first, before the settings are restored and the base class tears
    // the harness down.
    KeepScreen("ZPK_FIT_SHOTS", "");
    if (const char* path = std::getenv("ZPK_FIT_REPORT")) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream out(path, std::ios::app);
        out << "walked " << info->test_suite_name() << "." << info->name() << " " << m_fitChecks << "\n";
    }
    if (m_fourPorts) {
        mfgSettingsG.RestoreDefaults();
        EXPECT_EQ(mfgSettingsG.GetModelType(), 0);
    }
    TUiHarness::TearDown();
}

// Checks one full redraw and leaves the recorder as it found it, so a test that looks at the
// recorded calls sees the same with or without the report. Does nothing while no report is wanted,
// the UI is not running or there is no presentation.
void TKeyScript::CheckFit() {
    const char* path = std::getenv("ZPK_FIT_REPORT");
    if (path == nullptr || !TUiFsm::IsRunning() || PegFramework::Presentation() == nullptr) return;
    ++m_fitChecks;
    // The counter is already raised, so the first frame of a test ends in "-1".
    KeepScreen("ZPK_FIT_EVERY", "-" + std::to_string(m_fitChecks));
    // A full redraw of its own, out of the test's sight.
    const std::vector<PegDrawRecorder::Call> kept = m_rec.Calls();
    // Emptied so that FitFaults() judges this redraw alone and not calls left from earlier
    // screens.
    m_rec.Clear();
    PegFramework::Presentation()->Invalidate();
    PegFramework::Presentation()->Update();
    const std::vector<std::string> faults = m_rec.FitFaults();
    m_rec.Clear();
    for (const PegDrawRecorder::Call& c : kept) m_rec.Add(c);
    for (const std::string& f : faults) {
        // A fault that stays on the screen over many keys is reported once per test, as the set
        // belongs to the fixture object.
        if (!m_fitFaults.insert(f).second) continue;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream out(path, std::ios::app);
        out << "fault " << info->test_suite_name() << "." << info->name() << " | " << f << "\n";
        // The set has just grown, so its size numbers the picture: the second new fault gives
        // "-2".
        KeepScreen("ZPK_FIT_PICS", "-" + std::to_string(m_fitFaults.size()));
    }
}

void TKeyScript::KeepScreen(const char* dirVariable, const std::string& suffix) const {
    const char* dir = std::getenv(dirVariable);
    if (dir == nullptr) return;
    // The LCD's frame as it is; zpk-board fb turns it into a picture.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ifstream fb(m_board.Path("/board/lcd.fb"), std::ios::binary);
    std::ofstream copy(std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + suffix + ".fb",
                       std::ios::binary);
    // Without a frame to read the copy is left empty; the test does not fail for it.
    copy << fb.rdbuf();
}

void TKeyScript::FourPortModel() {
    // Without the memory mapped the copy's write fails as a broken invariant.
    ASSERT_TRUE(sramG.Init());
    TMfgSettings::TMfgSettingsFile f;
    TMfgSettings::BuildDefaults(f);
    f.bytes[24] = 1;
    // The order matters: the checksum of the body, from byte 14 on, is stored in bytes 10 and 11,
    // and the one below covers bytes 0 to 11, so it must be computed last. A changed body byte
    // needs both again.
    TLeBytes::PutU16(&f.bytes[10], Crc(0xFFFF, &f.bytes[14], TMfgSettings::kBodyLen));
    TLeBytes::PutU16(&f.bytes[12], Crc(0xFFFF, &f.bytes[0], 12));
    // Set before the write, so TearDown() restores the defaults even when an assertion below
    // leaves this method early.
    m_fourPorts = true;
    ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TMfgSettings::kFileWords, f.bytes));
    ASSERT_EQ(mfgSettingsG.GetModelType(), 1);
}

const char* TKeyScript::BoardKeyName(TKbPollDriver::KeyT k) {
    // Indexed by the key's enum value: the names must stay in the order of KeyT.
    static const char* const kNames[] = {"left-soft", "status", "up", "left", "right", "down", "right-soft", "menu"};
    return k < TKbPollDriver::KB_NONE ? kNames[k] : "";
}

// Only capitals and the two angle brackets are keys, which keeps 'x' free for the repeat count.
TKbPollDriver::KeyT TKeyScript::KeyOf(char c) {
    switch (c) {
        case 'L':
            return TKbPollDriver::KB_LEFT_SOFT;
        case 'R':
            return TKbPollDriver::KB_RIGHT_SOFT;
        case 'U':
            return TKbPollDriver::KB_UP;
        case 'D':
            return TKbPollDriver::KB_DOWN;
        case '<':
            return TKbPollDriver::KB_LEFT;
        case '>':
            return TKbPollDriver::KB_RIGHT;
        case 'M':
            return TKbPollDriver::KB_MENU;
        case 'S':
            return TKbPollDriver::KB_STATUS;
        default:
            return TKbPollDriver::KB_NONE;
    }
}

void TKeyScript::Key(TKbPollDriver::KeyT k) {
    m_taps.push_back(BoardKeyName(k));
    Press(k);
    Release(k);
    Pump();
    // Past a beep and its quiet time, so the next key is heard and counted.
    PegTicks(TBaseWin::kBeepOnTicks);
    Pump();
    PegTicks(TBaseWin::kBeepQuietTicks);
    Pump();
    CheckFit();
}

void TKeyScript::UiTicks(unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        Ticks(TUiFsm::kUiTickTicks);
        Pump();
    }
    CheckFit();
}

// The system clock moves by whole seconds: 1500 ms adds 1500 to the tick count but 1 s to the
// clock.
void TKeyScript::StepClockMs(u32 ms) {
    sysTimeG = sysTimeG.load() + ms;
    TSysClock::Advance(static_cast<time_t>(ms / 1000));
}

// Not recorded as a tap, so a replay of Taps() has to start from the opened screen.
void TKeyScript::Open(TUiState* s) {
    EXPECT_TRUE(TUiStateMgr::State(s));
    Settle();
    CheckFit();
}

TScreenView TKeyScript::Screen() const { return TScreenView::Parse(TScreenModel::Text()); }

size_t TKeyScript::Beeps() const {
    size_t n = 0;
    // A log entry counts when its last character is '1'; the empty check must come first, as
    // back() needs a character.
    for (const auto& l : BeeperLog()) n += !l.empty() && l.back() == '1';
    return n;
}

bool TKeyScript::TypeNumber(const std::string& digits) {
    // The digit fields of the spinner from its active one on.
    auto fields = [this](int& active) {
        std::vector<int> out;
        active = -1;
        const std::vector<std::string> spin = Screen().spin;
        for (size_t i = 0; i < spin.size(); ++i) {
            std::string f = spin[i];
            const bool on = f.size() == 3 && f.front() == '[' && f.back() == ']';
            if (on) f = f.substr(1, 1);
            if (f.size() != 1 || !std::isdigit(static_cast<unsigned char>(f[0]))) continue;
            if (on) active = static_cast<int>(out.size());
            out.push_back(f[0] - '0');
        }
        return out;
    };
    int active = -1;
    std::vector<int> now = fields(active);
    if (active < 0 || digits.size() > now.size() - static_cast<size_t>(active)) {
        ADD_FAILURE() << "#" << digits << ": no numeric spinner with room for it\n" << TScreenModel::Text();
        return false;
    }
    // Pads to the room left: with five fields, the second one active, "12" becomes "0012".
    const std::string target = std::string(now.size() - static_cast<size_t>(active) - digits.size(), '0') + digits;
    for (size_t j = 0; j < target.size(); ++j) {
        // Ten presses take a field that wraps from 9 to 0 through all its digits; the limit ends
        // the loop on one that never shows the wanted digit.
        for (int n = 0; n < 10 && now[static_cast<size_t>(active)] != target[j] - '0'; ++n) {
            Key(TKbPollDriver::KB_UP);
            now = fields(active);
        }
        if (now[static_cast<size_t>(active)] != target[j] - '0') {
            ADD_FAILURE() << "#" << digits << ": field " << j << " does not reach " << target[j] << "\n"
                          << TScreenModel::Text();
            return false;
        }
        // No move after the last digit, so the cursor stays on the last field.
        if (j + 1 < target.size()) {
            Key(TKbPollDriver::KB_RIGHT);
            now = fields(active);
        }
    }
    return true;
}

void TKeyScript::Keys(const std::string& script) {
    size_t i = 0;
    // Reads digits at the shared position i and moves past them. The default stands in when there
    // are none: 1 for a bare ~, 0 after x and +.
    auto number = [&](unsigned dflt) {
        unsigned n = 0;
        bool any = false;
        while (i < script.size() && std::isdigit(static_cast<unsigned char>(script[i]))) {
            n = n * 10 + static_cast<unsigned>(script[i++] - '0');
            any = true;
        }
        return any ? n : dflt;
    };
    while (i < script.size()) {
        const char c = script[i++];
        // Blanks are skipped between tokens only: in "D x3" the x stands alone and is an unknown
        // token.
        if (c == ' ') continue;
        const TKbPollDriver::KeyT k = KeyOf(c);
        if (k != TKbPollDriver::KB_NONE) {
            unsigned times = 1;
            if (i < script.size() && script[i] == 'x') {
                ++i;
                times = number(0);
            }
            for (unsigned t = 0; t < times; ++t) Key(k);
        } else if (c == '#') {
            std::string digits;
            while (i < script.size() && std::isdigit(static_cast<unsigned char>(script[i]))) digits += script[i++];
            if (digits.empty() || !TypeNumber(digits)) {
                // Adds the whole script to the message, as TypeNumber() names only the digits and
                // the screen.
                ADD_FAILURE() << "script \"" << script << "\": cannot type #" << digits;
                return;
            }
        } else if (c == '~') {
            UiTicks(number(1));
        } else if (c == '+') {
            const unsigned n = number(0);
            // At the end of the script this compares an empty rest, which is allowed and does not
            // match, so a bare "+5" ends in the failure below.
            if (script.compare(i, 2, "ms") == 0) {
                i += 2;
                StepClockMs(n);
            } else if (i < script.size() && script[i] == 's') {
                ++i;
                StepClockMs(n * 1000);
            } else {
                ADD_FAILURE() << "script \"" << script << "\": a clock step needs ms or s";
                return;
            }
        } else {
            ADD_FAILURE() << "script \"" << script << "\": unknown token '" << c << "' at " << (i - 1);
            return;
        }
    }
}
