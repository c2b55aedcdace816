#pragma once

// How content enters the screen when it first appears.
enum class DSEntrance
{
    rise,
    fade,
    pop,
    sheet,
    cell
};
