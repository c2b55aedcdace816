/*
 * Builds the error state and gives each kind a number for views to compare; the numbers come from
 * the switch, not from the order in which Kind is declared.
 */
#include "Models/Indicator/OverlayState.h"

OverlayState OverlayState::error(const OverlayError& error)
{
    OverlayState state(Kind::Error);
    state.m_error = error;
    return state;
}

int OverlayState::discriminant() const
{
    switch (m_kind) {
    case Kind::Hidden:
        return -1;
    case Kind::Bubble:
        return 0;
    case Kind::Listening:
        return 1;
    case Kind::Transcribing:
        return 2;
    case Kind::Processing:
        return 3;
    case Kind::Result:
        return 4;
    case Kind::Error:
        return 5;
    case Kind::Done:
        return 6;
    }
    return -1;
}
