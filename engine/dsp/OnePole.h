#pragma once

/** Pole p of the one-pole low-pass y = (1 - p) x + p y[n-1] whose attenuation at omega (radians per
    sample) is lossDb decibels, found by a fixed 40-step bisection over [0, 0.999]. Returns 0 for a
    negligible loss. */
float solveOnePoleCoefficient (float lossDb, float omega);
