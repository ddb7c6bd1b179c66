#pragma once
// Hypothesis-test, confidence-limit and descriptive-statistics questions. Each
// generator leaves one question in the current-question fields of App and
// answers true; none touches the database.

namespace Statistical_Inference {

// Picks one of the seven test generators below by one shared uniform draw.
bool StatInfQuestions();

bool ht_mean_constant(); // t limits, t test, sd or skewness of one sample
bool ht_var_constant(); // chi-square limits and test on a variance
bool ht_prop(); // upper limit of a proportion
bool ht_poisson(); // upper limit of a Poisson count
bool ht_t2mean(); // two-sample t test, unequal variances
bool ht_paired_t(); // paired t test
bool ht_2variances(); // F test of two variances

bool basicStat(); // sd, average, variance or skewness of one sample

} // namespace Statistical_Inference
