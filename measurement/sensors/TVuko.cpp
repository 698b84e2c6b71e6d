#include "TVuko.h"
