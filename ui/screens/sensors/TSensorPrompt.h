#pragma once
#include "TString.h"
#include "TUiStateInputScreen.h"
#include "TextIds.h"

// A question or notice of the sensor screens on a confirmation window:
// an optional heading (267 "Warning"), the message lines, two prompts (0
// hides one: a notice without a way on). Commit and cancel are the step's
// callbacks; the caller's word (usually the port) is its misc data.
//   static const TSensorPrompt::DefT kQuestion = {100, kTextWarning, 1170,
//                                                 kTextNo, kTextYes, 3};
//   return TSensorPrompt::Make(kQuestion, TSensorText::Of(204), port, &Commit, &Cancel);
class TSensorPrompt {
public:

    struct DefT {
        u32 icon;
        u32 heading;  // text id; 0: none
        u32 message;  // text id of the message lines
        u32 left;     // prompt text ids; 0: hidden
        u32 right;
        short homeLevel;
    };

    static TUiState* Make(const DefT& def, const TString& title, u32 misc, UiStateFuncT commit, UiStateFuncT cancel);
};
