/*
 * Builds one editing window per kind, fills it from a shared set of values and writes accepted
 * input back. MakeWindow() picks the spinners and RightSoftkeyButton() casts them back by kind, so
 * the two switches must agree on the types. The values outlast the editors, which lets Accepted()
 * show them in the rows later. Nothing is written until the window validates, so the left key
 * leaves them as they were.
 */
#include "TUiStateEditStandIn.h"

#include "TDateSpinner.h"
#include "TFixedPointEdit.h"
#include "TInputMultiLineWin.h"
#include "TMinutesSpinner.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TTextSpinner.h"
#include "TTimeSpinner.h"
#include "TTitleBar.h"
#include "TUiStateMgr.h"
#include "TextIds.h"

namespace {
constexpr f32 kLevelMin = -10.0f;
constexpr f32 kLevelMax = 1300.0f;
// One day in minutes, which also fits the u16 cast in Accepted().
constexpr u32 kMinutesMax = 1440;
constexpr u16 kNameWidth = 16;

const ELngMess kFeet[] = {static_cast<ELngMess>(kTextFeet), static_cast<ELngMess>(0)};
// An entry's index is the stored format and is cast to TimeDateFormatT, so the order must match
// that enum. The zero entry ends the search in RightSoftkeyButton().
const ELngMess kFormats[] = {
    static_cast<ELngMess>(TTextSpinner::kFormatMdy12), static_cast<ELngMess>(TTextSpinner::kFormatMdy24),
    static_cast<ELngMess>(TTextSpinner::kFormatYmd12), static_cast<ELngMess>(TTextSpinner::kFormatYmd24),
    static_cast<ELngMess>(TTextSpinner::kFormatDmy12), static_cast<ELngMess>(TTextSpinner::kFormatDmy24),
    static_cast<ELngMess>(0)};
const wchar_t* const kTitles[TUiStateEditStandIn::EDIT_KIND_COUNT] = {L"Numeric", L"Date and time", L"Name",
                                                                      L"Duration"};

}  // namespace

TUiStateEditStandIn::ValuesT& TUiStateEditStandIn::Values() {
    // Built on the first call and shared by all editors; Reset() has to repeat the same start
    // values.
    static ValuesT values{12.5f, TTimeDate(0, 15, 0, JANUARY, 31, 2024, SUNDAY), MMDDYY_12H, TString(L"Site 7"), 90};
    return values;
}

void TUiStateEditStandIn::Reset() {
    Values() = ValuesT{12.5f, TTimeDate(0, 15, 0, JANUARY, 31, 2024, SUNDAY), MMDDYY_12H, TString(L"Site 7"), 90};
}

TString TUiStateEditStandIn::Accepted(EditKindT kind) {
    const ValuesT& v = Values();
    switch (kind) {
        case EDIT_NUMERIC:
            return TString(v.level, 2UL);
        case EDIT_DATE_TIME:
            return TString(TTimeDate::DateTimeString(v.dateTime, static_cast<TimeDateFormatT>(v.format)));
        case EDIT_NAME:
            return v.name;
        default:
            return TString(TTimeDate::DurationString(static_cast<u16>(v.minutes), 0));
    }
}

TBaseWin* TUiStateEditStandIn::MakeWindow(EditKindT kind) {
    const ValuesT& v = Values();
    TBaseWin* w = nullptr;
    switch (kind) {
        case EDIT_NUMERIC: {
            auto* n = new TNumericWin(0);
            n->Spinner(new TNumericSpinner(new TFixedPointEdit(v.level, kLevelMin, kLevelMax, 2, TString(L"ft")),
                                           SPINNER_UNITS_LABEL, kFeet, nullptr, nullptr, nullptr),
                       0);
            n->ShowRange(1);
            n->SetFooter(TNumericWin::FOOTER_0, TString(L"Stored"), v.level, 0, nullptr);
            w = n;
            break;
        }
        case EDIT_DATE_TIME: {
            auto* m = new TInputMultiLineWin(4, 1);
            m->Heading(TString(L"Format\nDate\nTime"));
            // Created first because the date and time spinners both take it; its start position is
            // the stored index.
            auto* format = new TTextSpinner(kFormats, static_cast<u16>(v.format), static_cast<ELngMess>(0));
            TTimeDate d = v.dateTime;
            m->Spinner(format, 0);
            m->Spinner2(new TDateSpinner(d, format), 0);
            m->Spinner3(new TTimeSpinner(d, format), 0);
            w = m;
            break;
        }
        case EDIT_NAME: {
            auto* e = new TInputEntryWin(2, 10, 130, 160, 229);
            e->Spinner(new TTextSpinner(v.name, kNameWidth), 6);
            w = e;
            break;
        }
        default: {
            auto* n = new TNumericWin(0);
            n->Spinner(new TMinutesSpinner(v.minutes, 0, kMinutesMax), 0);
            n->ShowRange(1);
            w = n;
            break;
        }
    }
    // Common to all kinds. kTitles is indexed by kind, which the constructor has already limited.
    w->TitleBar()->Title(TString(kTitles[kind]));
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    w->PromptBar()->VisibleLeft(1);
    w->PromptBar()->VisibleRight(1);
    return w;
}

// An out-of-range kind becomes EDIT_NUMERIC in both places: the window and m_kind must agree, or
// the casts on acceptance would not fit. MakeWindow() is static because it runs before the base is
// constructed.
TUiStateEditStandIn::TUiStateEditStandIn(EditKindT kind)
    : TUiState(MakeWindow(kind < EDIT_KIND_COUNT ? kind : EDIT_NUMERIC)),
      m_kind(kind < EDIT_KIND_COUNT ? kind : EDIT_NUMERIC) {}

TUiStateEditStandIn::~TUiStateEditStandIn() = default;

// With the default home level of 1 this is the state below; if there is none, the editor stays.
TUiState* TUiStateEditStandIn::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateEditStandIn::RightSoftkeyButton() {
    if (!Window()->ValidateData()) return nullptr;
    ValuesT& v = Values();
    auto* entry = static_cast<TInputEntryWin*>(Window());
    switch (m_kind) {
        case EDIT_NUMERIC:
            v.level = entry->Spinner()->CurrentNumericValue();
            break;
        case EDIT_DATE_TIME: {
            auto* m = static_cast<TInputMultiLineWin*>(Window());
            auto* format = static_cast<TTextSpinner*>(m->Spinner());
            // Turns the chosen text ID back into its index: the third entry, kFormatYmd12, stores
            // 2.
            for (s32 i = 0; kFormats[i] != 0; ++i) {
                if (kFormats[i] == format->CurrentStringID()) v.format = i;
            }
            const TTimeDate& date = static_cast<TDateSpinner*>(m->Spinner2())->Date();
            const TTimeDate& time = static_cast<TTimeSpinner*>(m->Spinner3())->Time();
            // Joins the date fields of one spinner with the hour and minute of the other; the
            // first and last arguments are fixed.
            v.dateTime = TTimeDate(0, time.m_minute, time.m_hour, date.m_month, date.m_day, date.m_year, SUNDAY);
            break;
        }
        case EDIT_NAME:
            v.name = static_cast<TTextSpinner*>(entry->Spinner())->String();
            break;
        default:
            v.minutes = static_cast<TMinutesSpinner*>(entry->Spinner())->Minutes();
            break;
    }
    // Makes the manager call DataCommit() rather than DataCancel() when it pops this state; the
    // values are already stored above.
    AutoCommit();
    return HomeState(HomeLevel());
}
