#pragma once
#include "PegBrush.h"
#include "PegRect.h"
#include "TDataDef.h"
#include "TUnit.h"
#include "Types.h"

class PegThing;

// Value and drawing helpers shared by the windows, the spinners and the log
// viewers.

// v rounded to places decimals (above 7 count as 7), halves away from zero;
// with truncate set, cut towards zero instead.
f32 RoundFloat(f32 v, unsigned char places, char truncate);
// A value in the given unit to the parameter's base unit, rounded to the
// parameter's decimals.
f32 ConvertToBaseUnit(ParamTypeT param, UmT unit, f32 v);
// A value in the parameter's base unit to the given unit, rounded to the
// parameter's decimals + 3 places (at most 7; 0 for a parameter without
// decimals).
f32 ConvertFromBaseUnit(ParamTypeT param, UmT unit, f32 v);
// The start that centres a length between a and b: (a + b - length + 1) / 2,
// truncated towards zero (negative when the length does not fit).
int CenterIt(int a, int b, int length);
// A filled rectangle with round corners of the given radius, on the
// background colour of the thing's parent (or of the thing itself with
// ownBackground set or without a parent). A radius too large for the
// rectangle is cut to fit.
void RoundedRect(PegThing* thing, const PegRect& r, const PegBrush& brush, short radius, char ownBackground);
