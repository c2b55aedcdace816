/*
 * Builds the id first, from the parameters, because the later initializers move label and codes
 * away.
 */
#include "Features/Onboarding/KKey.h"

KKey::KKey(QString label, QList<int> codes, double width, double fontSize)
    : id(codes.isEmpty() ? label : label + QLatin1Char('_') + QString::number(codes.first())),
      label(std::move(label)), keyCodes(std::move(codes)), width(width), fontSize(fontSize)
{}
