#include "Features/Onboarding/OnboardingKeyboardLayout.h"

#include <algorithm>

namespace {

constexpr double kEmptyKeyboardWidth = 900;

QList<QList<KKey>> makeKeyboardRows()
{
    using S = QString;
    return {
        {KKey(S("`"), {41}), KKey(S("1"), {2}), KKey(S("2"), {3}), KKey(S("3"), {4}), KKey(S("4"), {5}),
         KKey(S("5"), {6}), KKey(S("6"), {7}), KKey(S("7"), {8}), KKey(S("8"), {9}), KKey(S("9"), {10}),
         KKey(S("0"), {11}), KKey(S("-"), {12}), KKey(S("="), {13}), KKey(S("backspace"), {14}, 84, 12)},
        {KKey(S("tab"), {15}, 72, 13), KKey(S("Q"), {16}), KKey(S("W"), {17}), KKey(S("E"), {18}),
         KKey(S("R"), {19}), KKey(S("T"), {20}), KKey(S("Y"), {21}), KKey(S("U"), {22}), KKey(S("I"), {23}),
         KKey(S("O"), {24}), KKey(S("P"), {25}), KKey(S("["), {26}), KKey(S("]"), {27}),
         KKey(S("\\"), {43}, 60)},
        {KKey(S("caps"), {58}, 84, 12), KKey(S("A"), {30}), KKey(S("S"), {31}), KKey(S("D"), {32}),
         KKey(S("F"), {33}), KKey(S("G"), {34}), KKey(S("H"), {35}), KKey(S("J"), {36}), KKey(S("K"), {37}),
         KKey(S("L"), {38}), KKey(S(";"), {39}), KKey(S("'"), {40}), KKey(S("enter"), {28}, 96, 13)},
        {KKey(S("shift"), {42}, 108, 13), KKey(S("Z"), {44}), KKey(S("X"), {45}), KKey(S("C"), {46}),
         KKey(S("V"), {47}), KKey(S("B"), {48}), KKey(S("N"), {49}), KKey(S("M"), {50}), KKey(S(","), {51}),
         KKey(S("."), {52}), KKey(S("/"), {53}), KKey(S("shift"), {54}, 132, 13)},
        {KKey(S("ctrl"), {29}, 60, 13), KKey(S("super"), {125}, 60, 12), KKey(S("alt"), {56}, 60, 13),
         KKey(QString(), {57}, 300), KKey(S("alt"), {100}, 60, 13), KKey(S("super"), {126}, 60, 12),
         KKey(S("ctrl"), {97}, 60, 13), KKey(S("←"), {105}), KKey(S("↑"), {103})},
    };
}

} // namespace

const QList<QList<KKey>>& OnboardingKeyboardLayout::rows()
{
    static const QList<QList<KKey>> keyboardRows = makeKeyboardRows();
    return keyboardRows;
}

const QHash<int, double>& OnboardingKeyboardLayout::centers()
{
    static const QHash<int, double> keyCenters = centersOf(rows());
    return keyCenters;
}

double OnboardingKeyboardLayout::totalWidth()
{
    static const double width = widthOf(rows());
    return width;
}

double OnboardingKeyboardLayout::totalHeight()
{
    return kRowCount * kKeyH + (kRowCount - 1) * kGap + 2 * kPad;
}

double OnboardingKeyboardLayout::widthOf(const QList<QList<KKey>>& rows)
{
    if (rows.isEmpty()) {
        return kEmptyKeyboardWidth;
    }
    double widest = 0;
    for (const QList<KKey>& row : rows) {
        double width = 0;
        for (const KKey& key : row) {
            width += key.width;
        }
        width += kGap * double(std::max<qsizetype>(row.size() - 1, 0)) + 2 * kPad;
        widest = std::max(widest, width);
    }
    return widest;
}

QHash<int, double> OnboardingKeyboardLayout::centersOf(const QList<QList<KKey>>& rows)
{
    QHash<int, double> result;
    for (const QList<KKey>& row : rows) {
        double x = kPad;
        for (const KKey& key : row) {
            for (const int code : key.keyCodes) {
                result.insert(code, x + key.width / 2);
            }
            x += key.width + kGap;
        }
    }
    return result;
}
