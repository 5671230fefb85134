#pragma once
#include "PPSampleSet.h"

// One sample in every row and every column of an n x n grid: jittered on
// the diagonal, then the x values shuffled.
class PP_NRooksSamples : public PPSampleSet
{
public:
    explicit PP_NRooksSamples(int count, PPSampleRandom& random = PPSampleRandom::platform());
};
