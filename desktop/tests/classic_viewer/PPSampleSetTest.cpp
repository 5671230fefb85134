// The viewer's sample sets: the shared cache, the two patterns from a
// seeded generator, and the two filters.
#include "PPSampleSet.h"
#include "PP_BestCandidateSamples.h"
#include "PP_NRooksSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace {

class SeededRandom final : public PPSampleRandom
{
public:
    explicit SeededRandom(unsigned seed) : m_engine(seed) {}
    long random() override { return long(m_engine() & 0x7fffffffu); }
    int rand() override { return int(m_engine() & 0x7fffffffu); }

private:
    std::mt19937 m_engine;
};

TEST(PPSampleSet, sharedSetsAreCachedByDistributionFilterAndCount)
{
    const auto viewerSet = PPSampleSet::sampleSetWithCount(32, "bestCandidate", "box");
    ASSERT_TRUE(viewerSet);
    EXPECT_EQ(viewerSet->count(), 32);
    EXPECT_EQ(PPSampleSet::sampleSetWithCount(32, "bestCandidate", "box"), viewerSet);
    EXPECT_NE(PPSampleSet::sampleSetWithCount(16, "bestCandidate", "box"), viewerSet);
    EXPECT_NE(PPSampleSet::sampleSetWithCount(32, "nRooks", "box"), viewerSet);
    for (const PPSample& sample : viewerSet->samples()) {
        EXPECT_EQ(sample.weight, 1.0f);
        EXPECT_GE(sample.x, -0.5f);
        EXPECT_LT(sample.x, 0.5f);
        EXPECT_GE(sample.y, -0.5f);
        EXPECT_LT(sample.y, 0.5f);
    }

    struct Case { const char* distribution; const char* filter; };
    const Case unknown[] = {{"jittered", "box"}, {"bestCandidate", "gauss"}, {"", ""}, {"nRooks", "Box"}};
    for (const Case& c : unknown)
        EXPECT_FALSE(PPSampleSet::sampleSetWithCount(8, c.distribution, c.filter)) << c.distribution << " " << c.filter;
    EXPECT_FALSE(PPSampleSet::sampleSetWithCount(-1, "nRooks", "box"));
}

TEST(PPSampleSet, nRooksPutsOneSampleInEveryRowAndColumn)
{
    for (int n : {1, 2, 7, 32}) {
        SeededRandom random{unsigned(n)};
        const PP_NRooksSamples set(n, random);
        ASSERT_EQ(set.count(), n);
        std::set<int> columns, rows;
        for (const PPSample& sample : set.samples()) {
            columns.insert(int(std::floor((sample.x + 0.5f) * float(n))));
            rows.insert(int(std::floor((sample.y + 0.5f) * float(n))));
        }
        EXPECT_EQ(columns.size(), std::size_t(n));
        EXPECT_EQ(rows.size(), std::size_t(n));
        EXPECT_GE(*columns.begin(), 0);
        EXPECT_LT(*columns.rbegin(), n);
    }
}

TEST(PPSampleSet, bestCandidateSpreadsItsSamples)
{
    SeededRandom random(7);
    const PP_BestCandidateSamples set(32, random);
    ASSERT_EQ(set.count(), 32);
    // 32 points kept apart on the wrapped square: none lie closer than a
    // fraction of the even spacing (1 / sqrt 32, about 0.18).
    float nearest = 1;
    for (int i = 0; i < set.count(); ++i)
        for (int j = i + 1; j < set.count(); ++j) {
            float dx = std::abs(set.samples()[i].x - set.samples()[j].x);
            float dy = std::abs(set.samples()[i].y - set.samples()[j].y);
            dx = std::min(dx, 1 - dx);
            dy = std::min(dy, 1 - dy);
            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
        }
    EXPECT_GT(nearest, 0.06f);
}

TEST(PPSampleSet, filtersWeighAndSortTheSamples)
{
    EXPECT_EQ(PPSampleSet::boxFilter(0.5f, -0.5f), 1.0f);
    EXPECT_EQ(PPSampleSet::boxFilter(0.51f, 0), 0.0f);
    // sin(2 pi x) sin(2 pi y) / (4 x y), which tends to pi at each zero.
    const float pi = float(std::numbers::pi);
    EXPECT_FLOAT_EQ(PPSampleSet::sincFilter(0, 0), pi * pi);
    EXPECT_FLOAT_EQ(PPSampleSet::sincFilter(0.25f, 0), 2 * pi);
    EXPECT_FLOAT_EQ(PPSampleSet::sincFilter(0.25f, 0.25f), 4.0f);
    EXPECT_NEAR(PPSampleSet::sincFilter(0.5f, 0.1f), 0.0f, 1e-5);

    const auto sinc = PPSampleSet::sampleSetWithCount(16, "nRooks", "sinc");
    ASSERT_TRUE(sinc);
    for (int i = 0; i < sinc->count(); ++i) {
        const PPSample& sample = sinc->samples()[std::size_t(i)];
        EXPECT_FLOAT_EQ(sample.weight, PPSampleSet::sincFilter(sample.x, sample.y));
        if (i > 0) {
            EXPECT_LE(sinc->samples()[std::size_t(i - 1)].weight, sample.weight);
        }
    }
}

} // namespace
