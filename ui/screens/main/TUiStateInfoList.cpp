/*
 * Runs one acquire function for both the first draw and each refresh, raising the re-entering flag
 * around the refresh so the function can tell them apart.
 */
#include "TUiStateInfoList.h"

TUiStateInfoList::TUiStateInfoList(TBaseWin* window, AcquireFuncT acquire) : TUiState(window), m_acquire(acquire) {}

TUiStateInfoList::~TUiStateInfoList() = default;

TUiState* TUiStateInfoList::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

void TUiStateInfoList::DataAcquire() {
    if (m_acquire != nullptr) m_acquire(this);
}

void TUiStateInfoList::DataReacquire() {
    Reentering(1);
    if (m_acquire != nullptr) m_acquire(this);
    Reentering(0);
}
