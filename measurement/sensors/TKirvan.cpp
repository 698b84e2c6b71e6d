#include "TKirvan.h"
