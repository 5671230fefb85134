#include "PP_BestCandidateSamples.h"

#include <algorithm>

PP_BestCandidateSamples::PP_BestCandidateSamples(int count, PPSampleRandom& random)
    : PPSampleSet(count)
{
    if (m_samples.empty())
        return;
    m_samples[0].x = unitRandom(random) - 0.5f;
    m_samples[0].y = unitRandom(random) - 0.5f;
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        float bestScore = 0;
        PPSample best = m_samples[i - 1];
        for (int candidate = 0; candidate < 100; ++candidate) {
            const float x = unitRandom(random) - 0.5f;
            const float y = unitRandom(random) - 0.5f;
            // Squared distance to the nearest sample on the wrapped square.
            float score = 1;
            for (std::size_t j = 0; j < i; ++j) {
                const float dx = x - m_samples[j].x;
                const float dy = y - m_samples[j].y;
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b)
                        score = std::min(score, (dx + float(a)) * (dx + float(a)) + (dy + float(b)) * (dy + float(b)));
            }
            if (score > bestScore) {
                bestScore = score;
                best.x = x;
                best.y = y;
            }
        }
        m_samples[i].x = best.x;
        m_samples[i].y = best.y;
    }
}
