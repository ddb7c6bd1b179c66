#pragma once
// Measurement-system questions: gauge bias, gauge linearity and gauge R&R by
// the ANOVA method. Each generator leaves one question in the current-question
// fields and answers true; none touches the database.

namespace Measurement_Assurance {

// q_type "Measurement_Assurance", Subcat "MSA_Bias"; one data list.
bool MSA_Bias();
// q_type "Measurement_Assurance", Subcat "MSA_Linearity"; measurements in
// File1, reference values in File2. Runs its regression in Utility's
// variables and leaves them set.
bool MSA_Linearity();
// q_type "Measurement_Assurance", Subcat "MSA_RR"; one four-column data list.
bool MSA_RR();

} // namespace Measurement_Assurance
