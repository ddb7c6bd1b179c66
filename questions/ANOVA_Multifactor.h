#pragma once
// Multifactor analysis of variance on a replicated two-level full-factorial
// experiment. The generator leaves one question in the current-question
// fields of App and answers true; it touches no database.

namespace ANOVA {

// Rewrites Utility::FF: the design of the question, its row 0 the results.
bool anova_questions();

} // namespace ANOVA
