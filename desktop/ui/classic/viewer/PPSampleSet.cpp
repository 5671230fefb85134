#include "PPSampleSet.h"

#include "PP_BestCandidateSamples.h"
#include "PP_NRooksSamples.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

namespace {

class PPPlatformSampleRandom final : public PPSampleRandom
{
public:
    long random() override { return ::random(); }
    int rand() override { return ::rand(); }
};

// sin(2 pi v) / (2 v), whose limit at 0 is pi.
double sincFilterFactor(double v)
{
    if (v == 0)
        return std::numbers::pi;
    return std::sin(2 * std::numbers::pi * v) / (2 * v);
}

} // namespace

PPSampleRandom& PPSampleRandom::platform()
{
    static PPPlatformSampleRandom random;
    return random;
}

PPSampleSet::PPSampleSet(int count)
    : m_samples(std::size_t(std::max(count, 0)))
{
}

std::shared_ptr<const PPSampleSet> PPSampleSet::sampleSetWithCount(int count, const QString& distribution,
                                                                   const QString& filter)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const PPSampleSet>> cache;

    if (count < 0)
        return nullptr;
    const QString key = QStringLiteral("%1-%2-%3").arg(distribution, filter).arg(count);
    const std::scoped_lock guard(lock);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    std::shared_ptr<PPSampleSet> set;
    if (distribution == QLatin1String("bestCandidate"))
        set = std::make_shared<PP_BestCandidateSamples>(count);
    else if (distribution == QLatin1String("nRooks"))
        set = std::make_shared<PP_NRooksSamples>(count);
    else
        return nullptr;
    if (filter == QLatin1String("sinc"))
        set->filterWithFunction(sincFilter);
    else if (filter == QLatin1String("box"))
        set->filterWithFunction(boxFilter);
    else
        return nullptr;
    set->sortByWeight();
    cache.insert(key, set);
    return set;
}

void PPSampleSet::filterWithFunction(const std::function<float(float x, float y)>& weight)
{
    for (PPSample& sample : m_samples)
        sample.weight = weight(sample.x, sample.y);
}

void PPSampleSet::sortByWeight()
{
    std::stable_sort(m_samples.begin(), m_samples.end(),
                     [](const PPSample& a, const PPSample& b) { return a.weight < b.weight; });
}

float PPSampleSet::boxFilter(float x, float y)
{
    return std::abs(x) <= 0.5f && std::abs(y) <= 0.5f ? 1.0f : 0.0f;
}

float PPSampleSet::sincFilter(float x, float y)
{
    return float(sincFilterFactor(double(x)) * sincFilterFactor(double(y)));
}

float PPSampleSet::unitRandom(PPSampleRandom& random)
{
    return float(double(random.random()) / 2147483648.0);
}
