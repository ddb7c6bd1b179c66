#include "numeric/Utility.h"
