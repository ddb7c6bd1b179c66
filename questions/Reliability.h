#pragma once
// Reliability questions: series and parallel systems, zero-failure
// demonstration tests and the lower confidence limit of reliability from a
// Weibull life test.

namespace Reliability {

// q_type "Reliability", Subcat "Reliability"; leaves File1 and File2 as they
// were (the exam builder sets them to "none" before the call). Answers true.
bool Reliability_questions();

} // namespace Reliability
