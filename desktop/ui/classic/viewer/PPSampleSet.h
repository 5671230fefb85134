#pragma once
// Sub-pixel offsets, each with a weight, that the viewer averages to smooth
// a reduced photo (a box filter over each screen pixel's footprint). Sets
// are made once per (distribution, filter, count) and shared for the life
// of the process.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The random numbers the patterns are drawn from: `random` gives 31 bits
// (u = r / 2^31 lies in [0, 1)), `rand` picks the shuffle's partners. Tests
// hand in a seeded source; the shared sets draw from the platform's
// generators, which the viewer does not seed.
class PPSampleRandom
{
public:
    virtual ~PPSampleRandom() = default;
    virtual long random() = 0;
    virtual int rand() = 0;

    static PPSampleRandom& platform();
};

struct PPSample
{
    float x = 0;
    float y = 0;
    float weight = 0;
};

class PPSampleSet
{
public:
    explicit PPSampleSet(int count);
    virtual ~PPSampleSet() = default;

    // The shared set, or null for a distribution other than "bestCandidate"
    // and "nRooks", a filter other than "box" and "sinc", or a negative count.
    static std::shared_ptr<const PPSampleSet> sampleSetWithCount(int count, const QString& distribution,
                                                                 const QString& filter);

    void filterWithFunction(const std::function<float(float x, float y)>& weight);
    // Smallest weight first.
    void sortByWeight();
    int count() const { return int(m_samples.size()); }
    const std::vector<PPSample>& samples() const { return m_samples; }

    static float boxFilter(float x, float y);
    static float sincFilter(float x, float y);

protected:
    static float unitRandom(PPSampleRandom& random);
    std::vector<PPSample> m_samples;
};
