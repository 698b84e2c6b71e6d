#include "TFlumeMontana.h"
