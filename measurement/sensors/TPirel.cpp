#include "TPirel.h"
