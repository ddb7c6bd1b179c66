#pragma once
// The scoring the quit request calls: marking a part and building the results
// code, from stored answers only. The program installs it with setScoring(); tests put fakes in its place.

#include "app/Shell.h"

class PartScoring : public Scoring {
public:
    bool scorePartOne(QString* error) override;
    bool ScorePartTwo(QString* error) override;
    bool generateFinalCode(QString* error) override;
};
