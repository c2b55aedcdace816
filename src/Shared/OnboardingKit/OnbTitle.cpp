/*
 * Stacks up to three wrapping labels, all built by titleText, in a column whose gaps are added by
 * hand. An empty eyebrow or subtitle gets neither label nor gap and its pointer stays null, so
 * users of those accessors must check it. Whether there is an eyebrow is settled first, because
 * the subtitle's font and spacing depend on it.
 */
#include "Shared/OnboardingKit/OnbTitle.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QVBoxLayout>

namespace {

constexpr double kSubtitleMaxWidth = 440;

// A line break written into a title stays one: the text layout breaks lines only at a line separator.
DSLabel* titleText(const QString& text, const QFont& font, const QColor& color, double lineSpacing,
                   double maxWidth = -1)
{
    auto* label = new DSLabel(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator));
    label->setExplicitFont(font);
    label->setExtraLineSpacing(lineSpacing);
    label->setColor(color);
    label->setWrapping(true, maxWidth);
    // Vertically the size hint is the least height, so the layout cannot squeeze wrapped text
    // until lines are cut.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

OnbTitle::OnbTitle(const QString& title, const QString& subtitle, const QString& eyebrow, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const bool hasEyebrow = !eyebrow.isEmpty();
    if (hasEyebrow) {
        m_eyebrow = titleText(eyebrow, KSFont::ksSystem(13, QFont::DemiBold), Onb::accent(), 0);
        layout->addWidget(m_eyebrow);
        layout->addSpacing(8);
    }
    QFont titleFont = Onb::headline();
    // Absolute spacing pulls the letters together by the same amount at whatever font size.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    m_title = titleText(title, titleFont, Onb::text(), 4);
    layout->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        layout->addSpacing(hasEyebrow ? 12 : 10);
        m_subtitle = titleText(subtitle, KSFont::ksSystem(hasEyebrow ? 15 : 14), Onb::muted(),
                               hasEyebrow ? 4 : 0, kSubtitleMaxWidth);
        layout->addWidget(m_subtitle);
    }
}
