#pragma once

#include "DSIconCapsule.h"

// The eyebrow capsule above a screen title: a brand symbol and the section's name.
class DSEyebrow : public DSIconCapsule
{
    Q_OBJECT

public:
    DSEyebrow(const QString& icon, const QString& text, QWidget* parent = nullptr);
};
