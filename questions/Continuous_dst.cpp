#include "questions/Continuous_dst.h"
