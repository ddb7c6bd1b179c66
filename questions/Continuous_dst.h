#pragma once
// Probability questions on the continuous distributions.
