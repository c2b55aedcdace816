#pragma once

#include <QDateTime>

// The breathing cycle of a pulse, computed from the wall clock (seconds since
// 2001-01-01 00:00:00 UTC) rather than from when the pulse started, so every pulse with the
// same period and phase is in step with every other.
struct DSPulseClock
{
    static double referenceSeconds(const QDateTime& now);
    // The same for the present moment, read without making a QDateTime (the pulses read it on
    // every frame).
    static double nowSeconds();
    // w = (1 - cos 2*pi*x) / 2 with x = (t / period + phase) mod 1: 0 at a cycle's start, 1 at
    // its middle.
    static double weight(const QDateTime& now, double period, double phase);
    static double opacity(double weight) { return 1.0 - 0.55 * weight; }
    static double scale(double weight) { return 1.0 - 0.2 * weight; }
};
