#pragma once
// Process capability questions: Ppk from a data list, the largest standard
// deviation for a required Cpk, and the fraction beyond a one-sided limit.

namespace ProcessCapability {

// Fills the question, its answer and both data lists and answers true. It
// leaves q_type and Subcat as they were: the exam builder sets q_type
// ("ProcessCap") after the call.
bool generateProcessCapabilityQuestion();

} // namespace ProcessCapability
