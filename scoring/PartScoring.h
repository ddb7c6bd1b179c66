#pragma once
// The scoring the quit request calls: marking a part and building the results
// code. The program installs it with setScoring(); tests put fakes in its place.

#include "app/Shell.h"

class PartScoring : public Scoring {
public:
    void scorePartOne() override;
    void ScorePartTwo() override;
    void generateFinalCode() override;
};
