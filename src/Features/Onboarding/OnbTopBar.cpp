/*
 * Paints the stage titles and the progress line from two independent inputs. setSection repaints
 * at once, while setProgress goes through a tween whose value changes trigger the repaints. Titles
 * are laid out anew on each paint, because the current one uses a heavier font and so changes the
 * width of the whole row.
 */
#include "Features/Onboarding/OnbTopBar.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/DSTween.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kTopBarItemSpacing = 12;
constexpr double kTopBarLineHeight = 2;

QFont topBarFont(bool current)
{
    return KSFont::ksSystem(14, current ? QFont::DemiBold : QFont::Normal);
}

} // namespace

OnbTopBar::OnbTopBar(QWidget* parent) : QWidget(parent), m_progress(new DSTween(0, this))
{
    setFixedHeight(Onb::topBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_progress, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void OnbTopBar::setSection(OnbSection section)
{
    m_section = section;
    update();
}

void OnbTopBar::setProgress(double progress)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    // A jump is used for the first value, so the line doesn't grow from 0, and whenever the bar is
    // hidden, since nobody would see the animation.
    if (!m_progressSet || !isVisible()) {
        m_progressSet = true;
        m_progress->jumpTo(clamped);
        return;
    }
    m_progress->animateTo(clamped, DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.4));
}

double OnbTopBar::progress() const
{
    // The value on screen now, which trails targetProgress while the tween runs.
    return m_progress->value();
}

double OnbTopBar::targetProgress() const
{
    return m_progress->target();
}

QSize OnbTopBar::sizeHint() const
{
    return QSize(Onb::windowSize.width(), Onb::topBarHeight);
}

void OnbTopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);

    struct Item
    {
        QString text;
        QFont font;
        QColor color;
    };
    QList<Item> items;
    for (OnbSection section : kOnbSections) {
        // A separator goes before each stage except signUp, so the row starts with a title only as
        // long as signUp comes first in kOnbSections.
        if (section != OnbSection::signUp) {
            items.append({QStringLiteral("›"), topBarFont(false), Onb::faint()});
        }
        const bool current = section == m_section;
        items.append({onbSectionTitle(section), topBarFont(current), current ? Onb::text() : Onb::faint()});
    }
    // Gaps lie only between items: three titles and two separators make five items and 4 * 12 = 48
    // points of spacing.
    double total = kTopBarItemSpacing * (items.size() - 1);
    for (const Item& item : items) {
        total += QFontMetricsF(item.font).horizontalAdvance(item.text);
    }
    double x = (width() - total) / 2;
    for (const Item& item : items) {
        const double advance = QFontMetricsF(item.font).horizontalAdvance(item.text);
        painter.setFont(item.font);
        painter.setPen(item.color);
        // The extra point leaves room for rounding in the text's width; x moves on without it, so
        // the row stays centred.
        painter.drawText(QRectF(x, 0, advance + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, item.text);
        x += advance + kTopBarItemSpacing;
    }

    const double filled = width() * m_progress->value();
    if (filled > 0) {
        painter.fillRect(QRectF(0, height() - kTopBarLineHeight, filled, kTopBarLineHeight), Onb::accent());
    }
}
