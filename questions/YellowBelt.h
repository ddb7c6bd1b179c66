#pragma once
// Yellow-belt questions: the sigma level of a process and the basic
// statistics of a small sample. Each generator leaves one question in the
// current-question fields and answers true; neither writes the subcategory.

#include <QtGlobal>

#include <vector>

namespace YellowBelt {

// Sigma level from defects and units (q_type "YellowSIGlevel").
bool Yellow_SIGlevel();
// Standard deviation, variance, mean, median or mode of a sample
// (q_type "YellowBasic").
bool YellowBasic();

// The statistics the basic question asks, from the values sorted ascending.
// The mode is the value of the first run longer than every earlier run, so
// the smallest of equally frequent values.
struct SampleStatistics {
    double mean = 0;
    double variance = 0; // sample variance, squares summed in ascending order
    double sd = 0;
    double median = 0;
    double mode = 0;
};
// Needs at least two values.
SampleStatistics sampleStatistics(std::vector<qint32> values);

} // namespace YellowBelt
