/*
 * Moves the island's shape from the one on screen to a target by running a linear progress through
 * a curve. Each animated move begins at the shown shape, so one interrupted halfway turns without
 * a jump. curveFor() picks a curve for moveTo(), and shapeChanged() reports each new shape.
 */
#include "Features/AgentIsland/IslandMotion.h"

#include "Features/AgentIsland/IslandProgress.h"

#include <QVariantAnimation>

#include <algorithm>

IslandMotion::IslandMotion(QBoxLayout* column, QList<QWidget*> rows, QObject* parent)
    : QObject(parent), m_rows(column, std::move(rows)), m_morph(IslandProgress::linearRun(this))
{
    connect(m_morph, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        const qreal t = m_curve.valueAt(progress.toReal());
        // A spring can push t past 1: from height 40 to 100, t = 1.05 shows 103.
        m_shown = {IslandProgress::lerp(m_from.width, m_to.width, t),
                   IslandProgress::lerp(m_from.height, m_to.height, t),
                   IslandProgress::lerp(m_from.openness, m_to.openness, t)};
        emit shapeChanged();
    });
    connect(m_morph, &QVariantAnimation::finished, this, [this] {
        // Lands exactly on the target, whatever the curve gives at its end.
        m_shown = m_to;
        emit shapeChanged();
    });
}

IslandMotion::~IslandMotion() = default;

DSAnimation IslandMotion::easeOut(double seconds)
{
    return DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, seconds);
}

std::optional<DSAnimation> IslandMotion::curveFor(const IslandWatch& before, const IslandWatch& after)
{
    if (before.width != after.width || before.open != after.open)
        return DSAnimation::spring(0.34, 0.86);
    if (before.showAll != after.showAll)
        return DSAnimation::spring(0.3, 0.85);
    if (before.notice != after.notice || before.confirm != after.confirm)
        return easeOut(0.25);
    if (before.dropHot != after.dropHot)
        return easeOut(0.2);
    if (before.memory != after.memory)
        return DSAnimation::spring(0.3, 0.86);
    return std::nullopt;
}

void IslandMotion::moveTo(const Shape& target, const std::optional<DSAnimation>& curve)
{
    // Asking again for the current target leaves a running move undisturbed.
    if (target == m_to)
        return;
    if (!curve && !isMorphing()) {
        m_from = m_to = m_shown = target;
        emit shapeChanged();
        return;
    }
    if (curve)
        m_curve = *curve;
    m_morph->stop();
    // stop() does not emit finished, so m_shown is still where the move was. Both ends are set
    // before start(), which can report a value at once.
    m_from = m_shown;
    m_to = target;
    m_morph->setDuration(std::max(1, m_curve.durationMs()));
    m_morph->start();
}

bool IslandMotion::isMorphing() const
{
    return m_morph->state() == QAbstractAnimation::Running;
}

bool IslandMotion::isRunning() const
{
    return isMorphing() || m_rows.isRunning();
}

void IslandMotion::settle()
{
    m_rows.settle();
    if (!isMorphing())
        return;
    m_morph->stop();
    m_from = m_shown = m_to;
    emit shapeChanged();
}
