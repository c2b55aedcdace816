/*
 * Colours network errors amber and errors of any other tone red.
 */
#include "Features/Indicator/Model/IndicatorStyle.h"

QColor IndicatorStyle::tone(OverlayError::Tone tone)
{
    return tone == OverlayError::Tone::Network ? amber : red;
}
