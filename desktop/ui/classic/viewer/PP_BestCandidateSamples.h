#pragma once
#include "PPSampleSet.h"

// Each new sample is the best of 100 candidates: the one farthest from the
// samples so far on the wrapped unit square, so the set stays even at any
// count without the regularity of a grid.
class PP_BestCandidateSamples : public PPSampleSet
{
public:
    explicit PP_BestCandidateSamples(int count, PPSampleRandom& random = PPSampleRandom::platform());
};
