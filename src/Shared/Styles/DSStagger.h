#pragma once

// Entrance delays for the rows of a list: row i enters at base + step * i seconds.
struct DSStagger
{
    double base = 0;
    double step = 0;

    double operator()(int index) const { return base + step * static_cast<double>(index); }
};
