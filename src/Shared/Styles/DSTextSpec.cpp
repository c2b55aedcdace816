/*
 * Maps each text style to its measurements and turns those into a QFont. Tracking and capitals
 * become part of the font, whereas line height cannot, so it is offered separately as extra
 * spacing for the caller to apply.
 */
#include "DSTextSpec.h"

#include "Shared/Extensions/KSFont.h"

#include <algorithm>

namespace {

constexpr QFont::Weight kRegular = QFont::Normal;
constexpr QFont::Weight kMedium = QFont::Medium;
constexpr QFont::Weight kSemibold = QFont::DemiBold;
constexpr QFont::Weight kBold = QFont::Bold;

} // namespace

DSTextSpec DSTextSpec::of(DSTextStyle style)
{
    // There is no default case, so compilers that check enum switches can report a style added
    // without an entry here.
    switch (style) {
    case DSTextStyle::h1:
        // The values are size, weight, tracking, line height and capitals, in the order of the
        // struct's fields. Tracking scales with size: -0.015 at 44 points is -0.66 points.
        return {44, kMedium, -0.015, 1.1, false};
    case DSTextStyle::lead:
        return {14, kRegular, 0, 1.5, false};
    case DSTextStyle::sectionTitle:
        return {21, kSemibold, -0.01, std::nullopt, false};
    case DSTextStyle::cardTitle:
        return {19, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::blockTitle:
        return {15, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::statLarge:
        return {31, kBold, -0.02, 1.0, false};
    case DSTextStyle::statMedium:
        return {32, kSemibold, -0.025, 1.0, false};
    case DSTextStyle::eyebrow:
        // This style and the two label styles below share weight, tracking and capitals and differ
        // only in size.
        return {11, kSemibold, 0.09, std::nullopt, true};
    case DSTextStyle::label:
        return {10.5, kSemibold, 0.09, std::nullopt, true};
    case DSTextStyle::labelSmall:
        return {10, kSemibold, 0.09, std::nullopt, true};
    case DSTextStyle::rowTitle:
        return {14.5, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::bodyLarge:
        return {14, kRegular, 0, 1.55, false};
    case DSTextStyle::body:
        return {13.5, kRegular, 0, std::nullopt, false};
    case DSTextStyle::meta:
        return {12.5, kRegular, 0, std::nullopt, false};
    case DSTextStyle::caption:
        return {12, kRegular, 0, std::nullopt, false};
    case DSTextStyle::footnote:
        return {11, kRegular, 0, std::nullopt, false};
    case DSTextStyle::badge:
        return {10.5, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::button:
        return {14, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::buttonSmall:
        return {11, kSemibold, 0, std::nullopt, false};
    case DSTextStyle::sheetTitle:
        return {22, kSemibold, -0.01, std::nullopt, false};
    case DSTextStyle::rowLabel:
        return {13.5, kMedium, 0, std::nullopt, false};
    case DSTextStyle::hint:
        return {11.5, kRegular, 0, 1.45, false};
    case DSTextStyle::control:
        return {12, kMedium, 0, std::nullopt, false};
    case DSTextStyle::controlStrong:
        return {12, kSemibold, 0, std::nullopt, false};
    }
    // Reached only by a value outside the enum, which gets the struct's defaults: 13 points,
    // normal weight.
    return {};
}

double DSTextSpec::extraLineSpacing() const
{
    if (!lineHeight) {
        return 0;
    }
    // A height of 1.5 at 14 points adds 0.3 * 14 = 4.2 points. The 1.0 of the stat styles would
    // give a negative number and yields 0.
    return std::max(0.0, (*lineHeight - 1.2) * size);
}

QFont DSTextSpec::font(bool numeric) const
{
    // Qt 6.4 has no OpenType feature switch, so figures that count up take a family whose
    // digits share one advance (KSFont::figureFamily); only when none is installed do they fall
    // back to the fixed-pitch family.
    QFont result = KSFont::ksSystem(size, weight);
    if (numeric && !KSFont::hasTabularDigits(result)) {
        result.setFamily(KSFont::figureFamily());
    }
    // Asked again because the family set above may still lack digits of equal width.
    if (numeric && !KSFont::hasTabularDigits(result)) {
        result = KSFont::ksSystem(size, weight, KSFont::Design::Monospaced);
    }
    // Tracking and capitals come last, since the fallback above replaces the whole font and would
    // drop them.
    result.setLetterSpacing(QFont::AbsoluteSpacing, trackingPoints());
    // Capitals affect only how the text is drawn; the string itself keeps its case.
    result.setCapitalization(uppercase ? QFont::AllUppercase : QFont::MixedCase);
    return result;
}
