/*
 * Builds the list, detail, options and date screens of the log viewers and connects their
 * callbacks to the viewer in use. NewListWin records that viewer in m_viewer and the callbacks
 * read it there, so a list window has to be made before the other screens can work. Choosing
 * newest, oldest or a date merely moves the viewer's offset; the list turns it into a page at its
 * next acquire.
 */
#include "TLogViewScreens.h"

#include "QAssert.h"
#include "TDateSpinner.h"
#include "TGenSettings.h"
#include "TInputMultiLineWin.h"
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTimeSpinner.h"
#include "TTitleBar.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TLogViewScreens'";
}  // namespace

// One viewer at a time, shared by the screens; it is not owned, so the ViewerT must stay alive
// while they are in use.
const TLogViewScreens::ViewerT* TLogViewScreens::m_viewer = nullptr;

TLogViewWin* TLogViewScreens::NewListWin(const ViewerT& viewer) {
    m_viewer = &viewer;
    // PageUp and PageDown receive just the window, which is why they look the viewer up in
    // m_viewer.
    auto* w = new TLogViewWin(PageUp, PageDown, viewer.right);
    if (viewer.right != nullptr) w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN_RIGHT);
    if (viewer.liveTitle != 0) w->TitleBar()->ShowDynamicTitle(1);
    return w;
}

TUiState* TLogViewScreens::ListScreen(const ViewerT& viewer, const TString& title, u32 icon) {
    TLogViewWin* w = NewListWin(viewer);
    // A viewer with a live title had its bar switched to that in NewListWin, so the given title
    // and icon are left out.
    if (viewer.liveTitle == 0) {
        w->TitleBar()->Title(title);
        w->TitleBar()->LeftIconID(icon);
    }
    return new TUiStateInputScreen(w, ListScreenAcquire, ListScreenCommit, nullptr, nullptr);
}

void TLogViewScreens::ListAcquire(TLogViewWin* w) {
    if (m_viewer == nullptr || w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The offset lives with the viewer rather than the window, so a new list window opens at the
    // page last shown.
    m_viewer->paging->Acquire(w, *m_viewer->copy, *m_viewer->offset);
}

void TLogViewScreens::ListScreenAcquire(TUiState* s) { ListAcquire(static_cast<TLogViewWin*>(s->Window())); }

void TLogViewScreens::ListScreenCommit(TUiState* s) { TUiStateMgr::AddState(OptionsScreen(s)); }

char TLogViewScreens::PageUp(TBaseWin* w) {
    if (m_viewer == nullptr) return 0;
    return m_viewer->paging->PageUp(static_cast<TLogViewWin*>(w), *m_viewer->copy, *m_viewer->offset);
}

char TLogViewScreens::PageDown(TBaseWin* w) {
    if (m_viewer == nullptr) return 0;
    return m_viewer->paging->PageDown(static_cast<TLogViewWin*>(w), *m_viewer->copy, *m_viewer->offset);
}

char TLogViewScreens::OpenDetail(TBaseWin* list, TUiState* (*detail)(u32 index)) {
    auto* w = static_cast<TLogViewWin*>(list);
    const TSelectButton* b = w->ButtonByIx(w->SelectedIx());
    // The header test matters because a header's tag 0 would open record 0; the viewer is tested
    // before its copy is read.
    if (m_viewer == nullptr || b == nullptr || b->ButtonType() == LINE_HEADER_ITEM ||
        m_viewer->copy->Record(b->Tag()) == nullptr) {
        return 0;
    }
    TUiStateMgr::State(detail(b->Tag()));
    return 1;
}

TUiState* TLogViewScreens::DetailScreen(u32 index, UiStateFuncT acquire) {
    auto* w = new TSelectListWin(0);
    if (m_viewer != nullptr) {
        w->TitleBar()->Title(TUiText::Of(m_viewer->optionsTitle));
        w->TitleBar()->LeftIconID(m_viewer->optionsIcon);
    }
    auto* s = new TUiStateInputScreen(w, acquire, nullptr, nullptr, nullptr);
    // Stored on the state, since acquire is passed nothing else to find the record by.
    s->MiscData(index);
    return s;
}

TUiState* TLogViewScreens::OptionsScreen(const TUiState* list) {
    auto* w = new TSelectListWin(0);
    const TTitleBar* from = list->Window()->TitleBar();
    const ViewerT* v = m_viewer;
    // A title id of 0 borrows the list's title; the icon works alike.
    w->TitleBar()->Title(v != nullptr && v->optionsTitle != 0 ? TUiText::Of(v->optionsTitle) : from->Title());
    w->TitleBar()->LeftIconID(v != nullptr && v->optionsIcon != 0 ? v->optionsIcon : from->LeftIconID());
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    return new TUiStateInputScreen(w, OptionsAcquire, OptionsCommit, nullptr, nullptr);
}

void TLogViewScreens::OptionsAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    // Taken before the rows go, so a return lands on the same option; a list still empty gives 0.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : 0;
    w->ClearList();
    if (m_viewer != nullptr && m_viewer->extraRows != nullptr) m_viewer->extraRows(w);
    // The text id doubles as the tag that OptionsCommit switches on.
    for (u32 tag : {kTextNewest, kTextOldest, kTextDateTime}) w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(tag)), tag);
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 ? ix : 0);
}

void TLogViewScreens::OptionsCommit(TUiState* s) {
    const ViewerT* v = m_viewer;
    if (v == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    const u32 tag = static_cast<u32>(static_cast<TSelectListWin*>(s->Window())->SelectedTag());
    switch (tag) {
        case kTextNewest:
        case kTextOldest: {
            // No page is built here; kOldest is a request that Acquire resolves into a record
            // index.
            const s32 to = tag == kTextNewest ? 0 : TLogPaging::kOldest;
            *v->offset = to;
            if (v->alsoOffset != nullptr) *v->alsoOffset = to;
            break;
        }
        case kTextDateTime: TUiStateMgr::AddState(DateTimeScreen(s)); break;
        default: {
            // Tags outside the three fixed options belong to the viewer's extra rows, and its
            // extraSelect maps them to a screen.
            TUiState* next = v->extraSelect != nullptr ? v->extraSelect(tag) : nullptr;
            if (next == nullptr) {
                Q_FAIL(kModule);
                return;
            }
            if (v->subColor != 0) next->Window()->ClientColor(v->subColor);
            next->Window()->TitleBar()->Title(s->Window()->TitleBar()->Title());
            next->Window()->TitleBar()->LeftIconID(s->Window()->TitleBar()->LeftIconID());
            TUiStateMgr::AddState(next);
            break;
        }
    }
}

TUiState* TLogViewScreens::DateTimeScreen(const TUiState* options) {
    auto* w = new TInputMultiLineWin(4, 0);
    w->TitleBar()->Title(options->Window()->TitleBar()->Title());
    w->TitleBar()->LeftIconID(options->Window()->TitleBar()->LeftIconID());
    if (m_viewer != nullptr && m_viewer->subColor != 0) w->ClientColor(m_viewer->subColor);
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
    TString heading = TUiText::Label(kTextDate);
    heading << L"\n" << TUiText::Label(kTextTime);
    w->Heading(heading);
    // Both start at the shown time now.
    TTimeDate now;
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(now, 0);
    const TimeDateFormatT format = genSettingsG.GetTimeDateFormat();
    w->Spinner(new TDateSpinner(now, format), 0);
    w->Spinner2(new TTimeSpinner(now, format), 0);
    return new TUiStateInputScreen(w, nullptr, DateTimeCommit, nullptr, nullptr);
}

void TLogViewScreens::DateTimeCommit(TUiState* s) {
    const ViewerT* v = m_viewer;
    auto* w = static_cast<TInputMultiLineWin*>(s->Window());
    if (v == nullptr || w->Spinner() == nullptr || w->Spinner2() == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TTimeDate target = static_cast<TDateSpinner*>(w->Spinner())->Date();
    const TTimeDate& time = static_cast<TTimeSpinner*>(w->Spinner2())->Time();
    target.m_hour = time.m_hour;
    target.m_minute = time.m_minute;
    // Covers the whole chosen minute: for 10:20 a record shown at 10:20:45 still counts, where
    // 10:20:00 would pass it over for an older one.
    target.m_second = 59;
    // The target is a shown time, which is what JumpToTime compares with, so the user time offset
    // is not taken off.
    v->paging->JumpToTime(*v->copy, *v->offset, TTimeDate::BuildToSecsSince2K(target));
    // Straight back to the list, which rebuilds its page.
    TUiStateMgr::AddState(s->HomeState(2));
}
