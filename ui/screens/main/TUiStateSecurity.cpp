#include "TUiStateSecurity.h"

TUiState* TUiStateSecurity::UnlockScreen(TUiState* target) { return target; }
