#include "TUlvex.h"
