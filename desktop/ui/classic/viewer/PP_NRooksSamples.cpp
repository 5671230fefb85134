#include "PP_NRooksSamples.h"

#include <utility>

PP_NRooksSamples::PP_NRooksSamples(int count, PPSampleRandom& random)
    : PPSampleSet(count)
{
    const float n = float(count);
    for (std::size_t j = 0; j < m_samples.size(); ++j) {
        m_samples[j].x = unitRandom(random) / n + float(j) / n - 0.5f;
        m_samples[j].y = unitRandom(random) / n + float(j) / n - 0.5f;
    }
    for (int i = count; i >= 2; --i) {
        const int k = random.rand() % i;
        if (k != i - 1)
            std::swap(m_samples[std::size_t(i - 1)].x, m_samples[std::size_t(k)].x);
    }
}
