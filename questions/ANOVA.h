#pragma once
// One-way analysis-of-variance questions. The generator leaves one question in
// the current-question fields of App and answers true; it never touches the
// database.

namespace ANOVA {

bool anova_One_way();

} // namespace ANOVA
