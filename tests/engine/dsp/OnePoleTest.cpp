/*
 * Checks the solver that turns a loss in dB at one angular frequency into a one-pole low-pass
 * coefficient p. Ordinary results go back through the filter's magnitude formula; tiny or negative
 * losses must give exactly 0, and unreachable ones stop at 0.999.
 */
#include "engine/dsp/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Loss of (1 - p) / (1 - p z^-1) at omega radians per sample: p = 0.5 at pi gives 0.5 / 1.5, or
// 9.54 dB.
double attenuationDb (double p, double omega)
{
    return -20.0 * std::log10 ((1.0 - p) / std::sqrt (1.0 - 2.0 * p * std::cos (omega) + p * p));
}
} // namespace

TEST (OnePole, NegligibleLossGivesNoFiltering)
{
    for (float loss : {-3.0f, 0.0f, 1e-6f, 1e-5f})
        EXPECT_EQ (solveOnePoleCoefficient (loss, 1.0f), 0.0f) << loss;

    const float p = solveOnePoleCoefficient (1.2e-5f, 1.0f);
    EXPECT_GT (p, 0.0f);
}

TEST (OnePole, CoefficientReachesRequestedAttenuation)
{
    struct Case
    {
        float lossDb, omega;
    };
    const Case cases[] = {{0.001f, 1.1126f}, {0.05f, 1.1126f}, {0.5f, 1.1126f}, {3.0f, 0.3f},
                          {6.0f, 2.0f},      {12.0f, 1.1126f}, {20.0f, 2.8f},   {1.0f, 0.05f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.lossDb << " dB at omega " << c.omega);
        const float p = solveOnePoleCoefficient (c.lossDb, c.omega);
        ASSERT_GT (p, 0.0f);
        ASSERT_LE (p, 0.999f);

        // The requested loss lies between the attenuations of p's float neighbours.
        const double below = attenuationDb (std::nextafter (p, 0.0f), c.omega);
        const double above = attenuationDb (std::nextafter (p, 1.0f), c.omega);
        const double slack = 1e-4 * c.lossDb;
        EXPECT_LE (below, c.lossDb + slack);
        EXPECT_GE (above, c.lossDb - slack);
    }
}

TEST (OnePole, UnreachableLossSaturatesAtUpperBound)
{
    // Even p = 0.999 loses only about 60 dB at this omega, so both losses are out of reach.
    for (float loss : {200.0f, 1000.0f})
    {
        const float p = solveOnePoleCoefficient (loss, 1.1126f);
        EXPECT_LE (p, 0.999f);
        EXPECT_GE (p, std::nextafter (0.999f, 0.0f));
    }
}
