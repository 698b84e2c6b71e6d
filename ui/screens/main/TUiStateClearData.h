#pragma once
#include "TUiState.h"

class TLogBase;

// "Clear Data": one of the five logs or all of them erased in the
// background (the idle object erases on the file-system update), each
// erasure on a waiting screen polled every UI tick, then a summary. There
// is no time-out: an erasure that stays pending keeps its screen.
class TUiStateClearData : public TUiState {
public:
    static constexpr u32 kTagAll = 645;

    TUiStateClearData();
    ~TUiStateClearData() override;
    static TUiState* Create(u32 arg);

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // A log to erase: its menu tag, the log and the waiting screen's heading.
    struct EraseT {
        u32 tag;
        TLogBase* log;
        u32 heading;
    };
    // In the order "Clear All " erases them.
    static const EraseT m_chain[];
    static const unsigned m_chainCount;

private:
    static const EraseT* Find(u32 tag);
    // The log an erasing screen of the tag and home level works on.
    static const EraseT* Step(u32 tag, short level);
    static TUiState* ErasingScreen(u32 tag, short level);
    static void Decorate(TUiState* s);
    static void ConfirmationAcquire(TUiState* s);
    static void ConfirmationCommit(TUiState* s);
    static void ErasingAcquire(TUiState* s);
    static void ErasingTimer(TUiState* s, TUiState*& next);
    static void SummaryAcquire(TUiState* s);
};
