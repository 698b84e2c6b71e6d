// ui-bench: what the toolkit draws and copies per frame, and how long a
// frame takes on this host (median of 1000), for a full-screen redraw, for
// one step down in a 20-row list without and with scrolling, for a base
// window's redraw, for the title clock's redraw every 8 s, for one arrow
// in a numeric edit window, for a 16-field spin line's first layout, for
// one frame of the progress wheel and for a trend graph of 1440 points
// (redraw, cursor step, a new day), for a UI tick of the Calibration menu
// with four detected ports (its rows rebuilt, then drawn) and for the
// RT5200 value list at its 50 distances (built, then a step down), and for
// one spinner step on the Kir-Vuko actual-velocity entry, whose footer runs
// the site-coefficient model on every redraw.
// The program's screen driver copies into the LCD of a temporary board
// root.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigLinks.h"
#include "Crc.h"
#include "Default_Theme.h"
#include "DriverLinks.h"
#include "LoggingLinks.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "PegPresentationManager.h"
#include "PegVertList.h"
#include "PegWindow.h"
#include "TBenchRow.h"
#include "TBaseWin.h"
#include "TBoard.h"
#include "TBoardLayout.h"
#include "TBoardModels.h"
#include "TIconMenuWin.h"
#include "TIconText.h"
#include "TFixedPointEdit.h"
#include "TGraphViewWin.h"
#include "TInputEntry.h"
#include "TLanguageManager.h"
#include "TLcdDriver.h"
#include "TLeBytes.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TTextSpinner.h"
#include "UiLinks.h"
#include "TProgressWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorDiagLists.h"
#include "TSramDriver.h"
#include "TUiStateCalibration.h"
#include "TUlvex.h"
#include "TPgmSettings.h"
#include "TVukoSiteCoefModel.h"
#include "TUiSettingsSource.h"
#include "TUiStateMenuStandIn.h"
#include "TTimer.h"
#include "TTitleBar.h"
#include "UtilLinks.h"
#include "TEvt.h"
#include "ZpkSignals.h"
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
// The live footer of the velocity entry: the model on a 12-inch pipe at
// 6 in and 2 ft/s measured.
TPgmSettings* vukoPgmG = nullptr;
TVukoSiteCoefModel* vukoModelG = nullptr;
float VukoCoef(float actual) { return vukoModelG->KirVukoCalcSiteCoef(*vukoPgmG, 0, 6.0f, 2.0f, actual); }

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
    BoardRoot() = TBoardLayout::CreateTempRoot("ui-bench");
    if (BoardRoot().empty()) return;
    // Registered before the instances are built: runs after they are gone.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(BoardRoot(), ec);
    });
}

QP::QSubscrList subscrG[MAX_SIG];
alignas(8) u8 poolG[480 * 8];

void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "unwired link %s\n", name); }

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() {}

void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "assertion %s %d\n", module, line);
}

namespace {

// The clock line on battery with a USB host: every part of it is drawn.
class TBenchClockLine : public IClockLine {
public:
    TimeDateFormatT DateFormat() override { return genSettingsG.GetTimeDateFormat(); }
    UnitStatusT UnitStatus() override { return UnitStatusT{true, 3, 12.6f}; }
};

}  // namespace

int main() {
    SetDelayHook([](u64) {});
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    TUiSettingsSource::Wire();
    // The framework as the program sets it up: settings that change
    // publish their signals from the one pool.
    QP::QF::init();
    QP::QF::psInit(subscrG, MAX_SIG);
    QP::QF::poolInit(poolG, sizeof(poolG), sizeof(TEvt));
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
    static TBenchClockLine clockLine;
    clockLineLinkG.Wire(&clockLine);
    base->TitleBar()->ShowDynamicTitle(1);
    PegMessage clock(PM_TIMER, base->TitleBar(), TTitleBar::kClockTimer);
    const Result title = Measure([] {}, [&] { base->TitleBar()->Message(clock); });
    PegFramework::Presentation()->CloseWindow(base);

    // One arrow in a numeric window (every arrow redraws the whole window),
    // then the first layout of a 16-field name line (text widths measured).
    lngMgrG.Init();
    auto* numeric = new TNumericWin(0);
    numeric->Heading(TString(L"Level offset"));
    numeric->Spinner(new TNumericSpinner(new TFixedPointEdit(12.5f, -10.0f, 1300.0f, 2, TString(L"ft")),
                                         SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr),
                     0);
    numeric->ShowRange(1);
    numeric->SetFooter(TNumericWin::FOOTER_0, TString(L"Level"), 12.5f, 1, nullptr);
    PegFramework::Presentation()->AddWindow(numeric);
    PegFramework::Presentation()->Update();
    const Result arrow = Measure([] {}, [&] { numeric->CursorUp(); });
    PegFramework::Presentation()->CloseWindow(numeric);
    auto* name = new TInputEntryWin(2, 10, 130, 160, 239);
    name->Spinner(new TTextSpinner(TString(L"River gauge 7"), 16), 0);
    PegFramework::Presentation()->AddWindow(name);
    PegFramework::Presentation()->Update();
    const Result layout = Measure([&] { name->Spinner()->Sized(0); }, [&] { name->SpinLine()->Invalidate(); });
    const Result line = Measure([] {}, [&] { name->SpinLine()->Invalidate(); });
    PegFramework::Presentation()->CloseWindow(name);

    // One frame of the busy wheel (timer 3 every 0.5 s).
    auto* wheel = new TProgressWin(PROGRESS_WHEEL);
    wheel->Heading(TString(L"Please wait"), TString(L"Searching for sensors"));
    PegFramework::Presentation()->AddWindow(wheel);
    PegFramework::Presentation()->Update();
    const PegMessage wheelTick(PM_TIMER, wheel, TProgressWin::kWheelTimer);
    const Result wheelFrame = Measure([] {}, [&] { wheel->Message(wheelTick); });
    // A calibration step's tick: a new reading in the footer, only the
    // footer redrawn.
    float reading = 4.0f;
    const Result footerTick = Measure([] {}, [&] {
        reading += 0.01f;
        TString line(L"Actual Reading: ");
        line.Append(TString(reading, 2UL));
        line.Append(TString(L" mA"));
        TStringList footer;
        footer.Add(new TString(line), 65535);
        footer.Add(new TString(), 65535);
        footer.Add(new TString(L"Press NEXT when stable..."), 65535);
        wheel->RefreshFooterTexts(footer);
    });
    PegFramework::Presentation()->CloseWindow(wheel);


    // The program's list window with 20 menu rows, then the main menu's grid.
    auto* menu = new TSelectListWin(0);
    for (int i = 0; i < 20; ++i) {
        TString label(L"Channel ");
        label << TString(static_cast<long>(i + 1), 1);
        menu->AddButton(TSelectButton::ListMenuItem(label, TString(static_cast<float>(i) * 12.25f, 2)), static_cast<unsigned long>(i));
    }
    menu->TitleBar()->Title(TString(L"Programming"));
    PegFramework::Presentation()->AddWindow(menu);
    menu->SelectedIx(0);
    PegFramework::Presentation()->Update();
    const Result winStep = Measure([&] { menu->SelectedIx(3); }, [&] { menu->CursorDown(); });
    const Result winScroll = Measure(
        [&] {
            menu->SelectedIx(0);
            menu->SelectedIx(9);
        },
        [&] { menu->CursorDown(); });
    PegFramework::Presentation()->CloseWindow(menu);
    auto* grid = new TIconMenuWin(TUiStateMenuStandIn::m_mainMenuIcons, 0);
    PegFramework::Presentation()->AddWindow(grid);
    PegFramework::Presentation()->Update();
    PegMessage up(0x4006, grid), down(0x400F, grid);
    const Result iconMove = Measure(
        [&] {
            if (grid->SelectedIx() != 0) grid->Message(up);
        },
        [&] { grid->Message(down); });
    PegFramework::Presentation()->CloseWindow(grid);

    // A day of flow, a point a minute, at four decimals: the whole window's
    // redraw, a cursor step (the window redraws), and the paging to a new
    // day (every point is mapped again as the range widens).
    auto* graph = new TGraphViewWin([](TBaseWin*) -> char { return 1; }, [](TBaseWin*) -> char { return 1; }, 0, 0, 4,
                                    TString(L"gpm"));
    graph->SetParamType(PARAM_FLOW);
    const u32 day = 9851U * 1440U;
    auto fill = [&] {
        graph->ClearGraph();
        for (u32 m = 0; m < 1440; ++m) graph->AddPoint((day + m) * 60UL, 2500.0f + 2400.0f * static_cast<float>((m * 37) % 100) / 100.0f);
    };
    fill();
    PegFramework::Presentation()->AddWindow(graph);
    PegFramework::Presentation()->Update();
    const Result graphFull = Measure([] {}, [&] { graph->Invalidate(); });
    PegMessage right(0x400C, graph);
    const Result graphStep = Measure([&] { graph->SetCursorPos(day * 60UL); }, [&] { graph->Message(right); });
    const Result graphFill = Measure([] {}, [&] {
        fill();
        graph->Invalidate();
    });

    // The Calibration menu of a four-port unit (model type 1, as a PC
    // writes file 24) with a sensor on each port: a UI tick rebuilds its
    // rows from the detected types and redraws them.
    Result calTick{0, 0, 0};
    int calRows = 0;
    TMfgSettings::TMfgSettingsFile mfg;
    TMfgSettings::BuildDefaults(mfg);
    mfg.bytes[24] = 1;
    TLeBytes::PutU16(&mfg.bytes[10], Crc(0xFFFF, &mfg.bytes[14], TMfgSettings::kBodyLen));
    TLeBytes::PutU16(&mfg.bytes[12], Crc(0xFFFF, &mfg.bytes[0], 12));
    // The battery-backed memory holds the settings' second copy: its chip
    // model answers in this process.
    TBoardModels::InstallAll();
    if (sramG.Init() && mfgSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TMfgSettings::kFileWords, mfg.bytes)) {
        const SensorTypeT detected[4] = {SENSOR_PIREL, SENSOR_ULVEX, SENSOR_KIRVAN, SENSOR_BUBBLER};
        for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), detected[p]);
        auto* cal = new TUiStateCalibration();
        cal->DataAcquire();
        PegFramework::Presentation()->AddWindow(cal->Window());
        PegFramework::Presentation()->Update();
        calTick = Measure([] {}, [&] { (void)cal->TimerTick(); });
        calRows = static_cast<TSelectListWin*>(cal->Window())->ListCount();
        // The state closes its window through the toolkit's queue.
        delete cal;
        while (!PegFramework::MessageQueue()->IsEmpty()) (void)PegFramework::Pump();
    }

    // The RT5200 value list with its 50 raw distances: the list built from
    // the record (what the measurement's end does) and drawn, then a step.
    std::vector<u8> ulvex(TSensorDiagLists::RecordSize(SENSOR_ULVEX), 0);
    TLeBytes::PutU16(&ulvex[2], TUlvex::ULVEX_MODEL_1000);
    ulvex[30] = 255;  // capped at 50
    for (u32 i = 0; i < 50; ++i) TLeBytes::PutU16(&ulvex[31 + 2 * i], static_cast<u16>(2000 + i));
    auto* values = new TSelectListWin(2);
    values->TitleBar()->Title(TString(L"Query Port 1 (RT5200)"));
    PegFramework::Presentation()->AddWindow(values);
    PegFramework::Presentation()->Update();
    const Result listBuild = Measure([] {}, [&] {
        values->ClearList();
        TSensorDiagLists::Build(SENSOR_ULVEX, ulvex.data(), static_cast<u16>(ulvex.size()), values);
        values->SelectedIx(0);
    });
    const Result listStep = Measure([&] { values->SelectedIx(3); }, [&] { values->CursorDown(); });
    if (calTick.drawn == 0) std::fprintf(stderr, "no four-port unit: the calibration tick is not measured\n");
    const int listRows = values->ListCount();
    PegFramework::Presentation()->CloseWindow(values);

    // One spinner step on the Kir-Vuko velocity entry: the footer's model.
    TPgmSettings pipe(0);
    (void)pipe.PutFlowPdType(0, PD_AREA_VEL_CIRC);
    (void)pipe.PutFlowPdArg(0, 0, 12.0f);
    TVukoSiteCoefModel model;
    vukoPgmG = &pipe;
    vukoModelG = &model;
    auto* velocity = new TNumericWin(1);
    velocity->SetHeading(TNumericWin::HEADER_0, TString(L"Sensor Velocity: 2.00 fps"), 0);
    velocity->SetHeading(TNumericWin::HEADER_1, TString(L"Actual Velocity"), 1);
    velocity->Spinner(new TNumericSpinner(new TFixedPointEdit(2.0f, 0.0f, 999.0f, 2, TString(L"fps")),
                                          SPINNER_UNITS_LABEL, nullptr, nullptr, nullptr, nullptr),
                      0);
    velocity->ActiveSpinIndex(4);
    velocity->ShowRange(1);
    velocity->SetFooter(TNumericWin::FOOTER_1, TString(L"Site Coefficient"), 0, 1, &VukoCoef);
    PegFramework::Presentation()->AddWindow(velocity);
    PegFramework::Presentation()->Update();
    const Result velocityStep = Measure([&] { velocity->CursorDown(); }, [&] { velocity->CursorUp(); });
    PegFramework::Presentation()->CloseWindow(velocity);

    std::printf("%-34s %13s %14s %10s\n", "frame (240 x 320, median of 1000)", "pixels drawn", "pixels copied", "host us");
    const struct {
        const char* name;
        const Result& r;
    } rows[] = {{"full-screen redraw", full},
                {"list step down", step},
                {"list step down with scrolling", scroll},
                {"base window redraw", baseWin},
                {"title clock redraw (every 8 s)", title},
                {"select list window step", winStep},
                {"select list window step, scrolling", winScroll},
                {"icon menu move", iconMove},
                {"numeric window arrow", arrow},
                {"16-field line, first layout", layout},
                {"16-field line, laid out", line},
                {"progress wheel frame", wheelFrame},
                {"calibration footer tick", footerTick},
                {"graph of 1440 points, redraw", graphFull},
                {"graph of 1440 points, cursor step", graphStep},
                {"graph of 1440 points, new day", graphFill},
                {"calibration menu tick, four ports", calTick},
                {"RT5200 list of 50 distances, built", listBuild},
                {"RT5200 list of 50 distances, step", listStep},
                {"velocity entry step, live model", velocityStep}};
    for (const auto& row : rows) {
        std::printf("%-34s %13llu %14llu %10.1f\n", row.name, row.r.drawn, row.r.copied, row.r.medianUs);
    }
    std::printf("(the calibration menu has %d rows, the RT5200 list %d)\n", calRows, listRows);
    PegFramework::Destroy();
    lcdG.DeInit(0);
    return 0;
}
