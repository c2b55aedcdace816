#pragma once

#include "Features/Onboarding/KKey.h"

#include <QHash>
#include <QList>

// The PC keyboard (US layout) drawn by the wizard's push-to-talk key step: five rows of caps, top
// row first, in Linux key codes. Every cap carries one code and no code is on two caps; the left and
// right Shift, Ctrl, Alt and Super keys are caps of their own. Escape, the function keys, the keypad
// and the Right and Down arrows have no cap. Built once, never changed.
class OnboardingKeyboardLayout
{
public:
    static constexpr double kGap = 6;  // between caps of a row and between rows
    static constexpr double kPad = 18; // around the outermost caps
    static constexpr double kKeyH = 45;
    static constexpr int kRowCount = 5;

    static const QList<QList<KKey>>& rows();
    // The horizontal centre of each code's cap, from the drawing's left edge.
    static const QHash<int, double>& centers();
    // The widest row with its margins (840).
    static double totalWidth();
    // Five caps, four gaps and two margins (285).
    static double totalHeight();

    // The total width of a table of rows; 900 for a table without rows.
    static double widthOf(const QList<QList<KKey>>& rows);
    static QHash<int, double> centersOf(const QList<QList<KKey>>& rows);
};
