// ui-bench: what the toolkit draws and copies per frame, and how long a
// frame takes on this host (median of 1000), for a full-screen redraw, for
// one step down in a 20-row list without and with scrolling, for a base
// window's redraw and for the title clock's redraw every 8 s. The program's
// screen driver copies into the LCD of a temporary board root.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "Default_Theme.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "PegVertList.h"
#include "PegWindow.h"
#include "TBenchRow.h"
#include "TBaseWin.h"
#include "TBoard.h"
#include "TBoardLayout.h"
#include "TIconText.h"
#include "TLcdDriver.h"
#include "TPromptBar.h"
#include "TTimer.h"
#include "TTitleBar.h"
#include "UtilLinks.h"
#include "qpcpp.h"

namespace {

constexpr int kRuns = 1000;

// A window like the program's: title bar, a list of 20 rows, prompt bar.
class TBenchWin : public PegWindow {
public:
    TBenchWin() : PegWindow(PegRect(0, 0, 239, 319)) {
        SetColor(100);
        m_list = new PegVertList(PegRect(0, 25, 239, 294));
        for (int i = 0; i < 20; ++i) m_list->Add(new TBenchRow(i));
        Add(m_list);
    }
    void Draw(const PegRect& invalid) override {
        PegWindow::Draw(invalid);
        BitmapFill(PegRect(0, 0, 239, 24), PegFramework::Resources().GetBitmap(Default_Theme_Background_TitleBar_Bitmap));
        TIconText::Draw(this, static_cast<TextStyleT>(6), PegRect(30, 0, 239, 24), TString(L"Programming"));
        Rectangle(PegRect(0, 295, 239, 319), PegBrush(106, 106, PegBrush::BF_FILL, 0));
        TIconText::Draw(this, static_cast<TextStyleT>(13), PegRect(0, 295, 100, 319), TString(L"Back"));
        TIconText::Draw(this, static_cast<TextStyleT>(13), PegRect(139, 295, 239, 319), TString(L"Select"));
    }
    PegVertList* m_list;
};

struct Result {
    unsigned long long drawn;
    unsigned long long copied;
    double medianUs;
};

// prepare (not measured) then frame (measured, including the redraw).
Result Measure(const std::function<void()>& prepare, const std::function<void()>& frame) {
    L16Screen& s = *PegFramework::Screen();
    std::vector<double> us;
    Result r{0, 0, 0};
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        PegFramework::Presentation()->Update();
        const L16Screen::Stats before = s.Statistics();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        PegFramework::Presentation()->Update();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        r.drawn = s.Statistics().pixelsDrawn - before.pixelsDrawn;
        r.copied = s.Statistics().pixelsCopied - before.pixelsCopied;
    }
    std::sort(us.begin(), us.end());
    r.medianUs = us[us.size() / 2];
    return r;
}

}  // namespace

// The program's instances reach a board root as they are built.
std::string& BoardRoot() {
    static std::string root;
    return root;
}

void ZpkBeforeGlobals() {
    char dir[] = "/tmp/ui-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    BoardRoot() = dir;
    TBoardLayout::Create(dir);
    setenv(TBoard::kRootVariable, dir, 1);
    // Registered before the instances are built: runs after they are gone.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(BoardRoot(), ec);
    });
}

void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "unwired link %s\n", name); }

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() {}

void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "assertion %s %d\n", module, line);
}

int main() {
    SetDelayHook([](u64) {});
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    if (!lcdG.Init(nullptr)) return 1;
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    if (!PegFramework::Create(PegRect(0, 0, 239, 319))) return 1;
    auto* win = new TBenchWin();
    PegFramework::Presentation()->AddWindow(win);
    PegVertList* list = win->m_list;
    list->SetSelected(0);
    PegFramework::Presentation()->Update();

    const Result full = Measure([] {}, [&] { win->Invalidate(); });
    const Result step = Measure([&] { list->SetSelected(3); }, [&] { list->SetSelected(4); });
    const int last = list->VisibleCount() - 1;
    const Result scroll = Measure(
        [&] {
            list->SetTopIndex(0);
            list->SetSelected(last);
        },
        [&] { list->SetSelected(last + 1); });
    PegFramework::Presentation()->CloseWindow(win);

    // A base window as the screens have it, then its clock line's redraw.
    auto* base = new TBaseWin(CURSOR_REPEAT_ALL);
    base->TitleBar()->Title(TString(L"Programming"));
    base->PromptBar()->PromptLeft(TString(L"Back"));
    base->PromptBar()->PromptRight(TString(L"Select"));
    base->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    PegFramework::Presentation()->AddWindow(base);
    PegFramework::Presentation()->Update();
    const Result baseWin = Measure([] {}, [&] { base->Invalidate(); });
    TTitleBar::SetUnitStatusSource([] { return TTitleBar::UnitStatusT{true, 3, 12.6f}; });
    base->TitleBar()->ShowDynamicTitle(1);
    PegMessage clock(PM_TIMER, base->TitleBar(), TTitleBar::kClockTimer);
    const Result title = Measure([] {}, [&] { base->TitleBar()->Message(clock); });

    std::printf("%-34s %13s %14s %10s\n", "frame (240 x 320, median of 1000)", "pixels drawn", "pixels copied", "host us");
    const struct {
        const char* name;
        const Result& r;
    } rows[] = {{"full-screen redraw", full},
                {"list step down", step},
                {"list step down with scrolling", scroll},
                {"base window redraw", baseWin},
                {"title clock redraw (every 8 s)", title}};
    for (const auto& row : rows) {
        std::printf("%-34s %13llu %14llu %10.1f\n", row.name, row.r.drawn, row.r.copied, row.r.medianUs);
    }
    PegFramework::Destroy();
    lcdG.DeInit(0);
    return 0;
}
