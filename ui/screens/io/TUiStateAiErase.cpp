/*
 * Puts a changed program copy into effect, either at once or after the user has agreed. Store has
 * IsDestructive check the copy against the live program, then runs StoreNow or returns a question
 * that owns the copy until the right key runs StoreNow. The state to show next is only returned,
 * so the caller has to queue it.
 */
#include "TUiStateAiErase.h"

#include "TIoBoard.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TConfirmationWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSensorText.h"
#include "TTitleBar.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
}  // namespace

TUiStateAiErase::TUiStateAiErase(std::unique_ptr<TPgmSettings> copy, TIoTwin::TwinT twin, short levels,
                                 AfterT after, u32 word, ApplyT apply)
    : TUiState(new TConfirmationWin()),
      m_copy(std::move(copy)),
      m_twin(twin),
      m_levels(levels),
      m_after(after),
      m_apply(apply),
      m_word(word) {}

TUiStateAiErase::~TUiStateAiErase() = default;

void TUiStateAiErase::DataAcquire() {
    auto* w = static_cast<TConfirmationWin*>(Window());
    w->Heading(TSensorText::Of(kTextWarning));
    TStringList lines;
    TSensorText::Lines(kTextErase, lines);
    w->ConfirmationMsg(lines);
    TAoEdit::Prompts(w, kTextNo, kTextYes);
}

TUiState* TUiStateAiErase::LeftSoftkeyButton() { return HomeState(m_levels); }

TUiState* TUiStateAiErase::RightSoftkeyButton() {
    // One level more than the question got, because the question itself now lies between the
    // caller and the next screen: levels 2 reaches after or the notice as 3.
    TUiState* next = StoreNow(*m_copy, m_twin, m_levels + 1, m_after, m_word, m_apply);
    return next != nullptr ? next : HomeState(m_levels);
}

bool TUiStateAiErase::IsDestructive(const TPgmSettings& copy) {
    char valid = 0;
    char destructive = 0;
    char sensorChanged = 0;
    copy.Verify(*TPgmFile::GetPgm(), valid, destructive, sensorChanged);
    // An invalid copy counts as not destructive, so it gets no question and its fate is left to
    // StoreCopy.
    return valid != 0 && destructive != 0;
}

TUiState* TUiStateAiErase::StoreNow(TPgmSettings& copy, TIoTwin::TwinT twin, short levels, AfterT after, u32 word,
                                    ApplyT apply) {
    if (apply != nullptr) {
        // The change only reaches the editor's copy here, so the board is not refreshed.
        apply(copy);
        return after != nullptr ? after(word, levels) : nullptr;
    }
    const bool stored = TPgmCopyHolder::StoreCopy(copy);
    TIoTwin::Board(twin).Refresh();
    if (!stored) return sensorScreenHostLinkG->SettingFailedNotice(levels);
    return after != nullptr ? after(word, levels) : nullptr;
}

TUiState* TUiStateAiErase::Store(std::unique_ptr<TPgmSettings> copy, TIoTwin::TwinT twin, short levels, AfterT after,
                                 u32 word, const TString& title, ApplyT apply) {
    if (!IsDestructive(*copy)) return StoreNow(*copy, twin, levels, after, word, apply);
    // The question owns the copy from here on; copy is empty after the move.
    auto* s = new TUiStateAiErase(std::move(copy), twin, levels, after, word, apply);
    TSensorText::Title(s->Window(), title, kIcon);
    return s;
}
