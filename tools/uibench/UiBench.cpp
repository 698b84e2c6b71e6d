// ui-bench: what the toolkit draws and copies per frame, and how long a
// frame takes on this host (median of 1000), for a full-screen redraw and
// for one step down in a 20-row list, without and with scrolling.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "Default_Theme.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "PegVertList.h"
#include "PegWindow.h"
#include "TBenchRow.h"
#include "TBenchScreen.h"
#include "TIconText.h"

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

L16Screen* CreatePegScreen(const PegRect& rect) {
    return new TBenchScreen(rect);
}

void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "assertion %s %d\n", module, line);
}

int main() {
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

    std::printf("%-34s %13s %14s %10s\n", "frame (240 x 320, median of 1000)", "pixels drawn", "pixels copied", "host us");
    const struct {
        const char* name;
        const Result& r;
    } rows[] = {{"full-screen redraw", full}, {"list step down", step}, {"list step down with scrolling", scroll}};
    for (const auto& row : rows) {
        std::printf("%-34s %13llu %14llu %10.1f\n", row.name, row.r.drawn, row.r.copied, row.r.medianUs);
    }
    PegFramework::Destroy();
    return 0;
}
