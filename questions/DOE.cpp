#include "questions/DOE.h"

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

} // namespace DOE
