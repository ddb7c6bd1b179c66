#pragma once
// Lean-metric questions: takt time, lead time or value-add share. The
// generator writes only the question text and its answer; the exam builder
// sets the question type and the data lists.

namespace LeanMetrics {

bool LeanMetricsQuestions();

} // namespace LeanMetrics
