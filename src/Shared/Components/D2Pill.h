#pragma once

#include "Shared/Styles/Controls/DSIconCapsule.h"

// The small white capsule above a D2 title: a brand symbol and a word in spaced capitals.
class D2Pill : public DSIconCapsule
{
    Q_OBJECT

public:
    D2Pill(const QString& icon, const QString& text, QWidget* parent = nullptr);
};
