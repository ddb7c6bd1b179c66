#include "questions/DOE.h"

#include "platform/ModuleState.h"

namespace DOE {

double doe2_a = 0;
double doe2_b = 0;
double doe2_ab = 0;
double doe2_a2 = 0;
double doe2_b2 = 0;
double doe2_aOffset = 0;
double doe2_bOffset = 0;
double doe2_Constant = 0;
QString doe2_f1;
QString doe2_f2;

void reset()
{
    doe2_a = doe2_b = doe2_ab = doe2_a2 = doe2_b2 = doe2_aOffset = doe2_bOffset = doe2_Constant = 0;
    doe2_f1.clear();
    doe2_f2.clear();
}

namespace {
const platform::ResetRegistration registration(&reset);
}

} // namespace DOE
