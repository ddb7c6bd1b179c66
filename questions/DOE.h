#pragma once
// The model of the response-optimisation experiment.
