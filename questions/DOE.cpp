#include "questions/DOE.h"
