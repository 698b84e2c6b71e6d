/*
 * Shows the format, the date and the time as three spinners in one window and stores them when the
 * right key is pressed. Opening takes one snapshot of the shown time, and the date and time
 * spinners both start from it. The right key first lets the spinners take their fields, then
 * stores the format, and sets the shown time only when the date or time differs from the snapshot
 * in year, month, day, hour or minute. The left key leaves without storing.
 */
#include "TUiStateDateTime.h"

#include "QAssert.h"
#include "TDateSpinner.h"
#include "TGenSettings.h"
#include "TInputMultiLineWin.h"
#include "TPromptBar.h"
#include "TTextSpinner.h"
#include "TTimeSpinner.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateDateTime'";
constexpr u32 kIcon = 134;
constexpr unsigned short kSpacing = 2;

// The format texts in format order, ended by 0.
const ELngMess dateTimeFormats[] = {
    static_cast<ELngMess>(TTextSpinner::kFormatMdy12), static_cast<ELngMess>(TTextSpinner::kFormatMdy24),
    static_cast<ELngMess>(TTextSpinner::kFormatYmd12), static_cast<ELngMess>(TTextSpinner::kFormatYmd24),
    static_cast<ELngMess>(TTextSpinner::kFormatDmy12), static_cast<ELngMess>(TTextSpinner::kFormatDmy24),
    static_cast<ELngMess>(0)};

TInputMultiLineWin* Editor(TUiState* s) { return static_cast<TInputMultiLineWin*>(s->Window()); }

}  // namespace

TUiStateDateTime::TUiStateDateTime() : TUiState(new TInputMultiLineWin(kSpacing, 1)) {}

TUiStateDateTime::~TUiStateDateTime() = default;

int TUiStateDateTime::FormatOf(u32 textId) {
    // The position in the table is the format number, so the third entry, kFormatYmd12, gives 2.
    // Reordering the table would store a different format for the same text, and the loop relies
    // on the closing 0 to stop.
    for (int f = 0; dateTimeFormats[f] != 0; ++f) {
        if (static_cast<u32>(dateTimeFormats[f]) == textId) return f;
    }
    return -1;
}

void TUiStateDateTime::DataAcquire() {
    TInputMultiLineWin* w = Editor(this);
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiSettingSteps::Frame(w, TUiText::Of(kTextDateAndTime), kIcon, kTextCancel, kTextOk);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    TString heading = TUiText::Label(kTextFormat);
    heading << L"\n" << TUiText::Label(kTextDate) << L"\n" << TUiText::Label(kTextTime);
    w->Heading(heading);
    // Read once: the spinners do not run on while the screen is up.
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(m_opened, 0);
    const s32 stored = genSettingsG.GetTimeDateFormat();
    // A stored value that is negative or not below TIME_DATE_FORMAT_COUNT starts the spinner at
    // the first format.
    const auto start = static_cast<unsigned short>(stored >= 0 && stored < TIME_DATE_FORMAT_COUNT ? stored : 0);
    auto* format = new TTextSpinner(dateTimeFormats, start, static_cast<ELngMess>(0));
    w->Spinner(format, 0);
    // The date and time spinners are handed the format spinner, so it has to be built before them.
    w->Spinner2(new TDateSpinner(m_opened, format), 0);
    w->Spinner3(new TTimeSpinner(m_opened, format), 0);
}

TUiState* TUiStateDateTime::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateDateTime::RightSoftkeyButton() {
    TInputMultiLineWin* w = Editor(this);
    if (w == nullptr || w->Spinner() == nullptr || w->Spinner2() == nullptr || w->Spinner3() == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    (void)w->ValidateData();  // the spinners take their fields
    const int format = FormatOf(static_cast<TTextSpinner*>(w->Spinner())->CurrentStringID());
    // An unknown text or a refused store ends here, before the shown time is touched.
    if (format < 0 || !genSettingsG.PutTimeDateFormat(static_cast<TimeDateFormatT>(format))) {
        Q_FAIL(kModule);
        return nullptr;
    }
    const TTimeDate& date = static_cast<TDateSpinner*>(w->Spinner2())->Date();
    const TTimeDate& time = static_cast<TTimeSpinner*>(w->Spinner3())->Time();
    // Only an entered date or time moves the shown time: re-entering the
    // time read at opening would set it back by as long as the screen was
    // open.
    const bool changed = date.m_year != m_opened.m_year || date.m_month != m_opened.m_month ||
                         date.m_day != m_opened.m_day || time.m_hour != m_opened.m_hour ||
                         time.m_minute != m_opened.m_minute;
    if (changed) {
        TTimeDate utc;
        TTimeDate::BuildFromSecsSince2K(utc, 0);
        // The seconds come from the newly built utc, as neither the comparison above nor the
        // spinners' values supply them.
        TTimeDate shown(utc.m_second, time.m_minute, time.m_hour, date.m_month, date.m_day, date.m_year,
                        date.m_dayOfWeek);
        TTimeDate::SetDisplayTime(shown);
    }
    return HomeState(HomeLevel());
}
