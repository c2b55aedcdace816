#include "Features/AgentIsland/IslandFades.h"

#include "Features/AgentIsland/IslandProgress.h"
#include "Shared/Styles/DSTransformEffect.h"

#include <QBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

IslandFades::IslandFades(QBoxLayout* layout, QList<QWidget*> rows, QObject* parent)
    : QObject(parent), m_layout(layout), m_rows(std::move(rows))
{}

IslandFades::~IslandFades() = default;

IslandFades::Presence* IslandFades::presence(const QWidget* row) const
{
    for (const auto& p : m_presences) {
        if (p->row == row)
            return p.get();
    }
    return nullptr;
}

IslandFades::Presence& IslandFades::presenceOf(QWidget* row)
{
    if (Presence* known = presence(row))
        return *known;
    auto made = std::make_unique<Presence>();
    Presence* p = made.get();
    p->row = row;
    p->fade = IslandProgress::linearRun(this);
    connect(p->fade, &QVariantAnimation::valueChanged, this, [this, p](const QVariant& progress) {
        setOpacity(*p, IslandProgress::lerp(p->from, p->to, p->curve.valueAt(progress.toReal())));
    });
    connect(p->fade, &QVariantAnimation::finished, this, [this, p] { endFade(*p); });
    m_presences.push_back(std::move(made));
    return *p;
}

void IslandFades::show(const QList<std::pair<QWidget*, bool>>& rows, const std::optional<DSAnimation>& curve)
{
    for (const auto& [row, shown] : rows) {
        if (!shown)
            show(row, false, curve);
    }
    for (const auto& [row, shown] : rows) {
        if (shown)
            show(row, true, curve);
    }
}

void IslandFades::show(QWidget* row, bool shown, const std::optional<DSAnimation>& curve)
{
    Presence& p = presenceOf(row);
    const bool in = !row->isHidden() && !p.leaving;
    if (shown) {
        if (in)
            return;
        if (p.leaving) {
            p.leaving = false;
            putBack(row);
        } else {
            p.opacity = 0;
            row->setVisible(true);
        }
        if (curve)
            startFade(p, 1, *curve);
        else
            endFade(p);
        return;
    }
    if (p.leaving)
        return;
    if (!in || !curve) {
        p.fade->stop();
        endFade(p);
        row->setVisible(false);
        return;
    }
    // Out of the column, so that what follows moves up at once, but drawn where it was.
    const QRect where = row->geometry();
    p.stretch = m_layout->stretch(m_layout->indexOf(row));
    m_layout->removeWidget(row);
    row->setGeometry(where);
    p.leaving = true;
    startFade(p, 0, *curve);
}

void IslandFades::startFade(Presence& p, qreal to, const DSAnimation& curve)
{
    p.fade->stop();
    if (!p.effect) {
        p.effect = new DSTransformEffect(p.row);
        p.row->setGraphicsEffect(p.effect);
    }
    setOpacity(p, p.opacity);
    p.from = p.opacity;
    p.to = to;
    p.curve = curve;
    p.fade->setDuration(std::max(1, curve.durationMs()));
    p.fade->start();
}

void IslandFades::setOpacity(Presence& p, qreal opacity)
{
    p.opacity = std::clamp<qreal>(opacity, 0, 1);
    if (p.effect)
        p.effect->setOpacity(p.opacity);
}

void IslandFades::endFade(Presence& p)
{
    if (p.leaving) {
        p.leaving = false;
        p.row->setVisible(false);
        putBack(p.row);
    }
    p.opacity = 1;
    if (p.effect) {
        p.row->setGraphicsEffect(nullptr);
        p.effect = nullptr;
    }
}

void IslandFades::putBack(QWidget* row)
{
    int index = 0;
    for (QWidget* other : m_rows) {
        if (other == row)
            break;
        if (m_layout->indexOf(other) >= 0)
            ++index;
    }
    m_layout->insertWidget(index, row, presence(row)->stretch);
}

bool IslandFades::isLeaving(const QWidget* row) const
{
    const Presence* p = presence(row);
    return p && p->leaving;
}

qreal IslandFades::opacity(const QWidget* row) const
{
    const Presence* p = presence(row);
    return p ? p->opacity : 1;
}

QVariantAnimation* IslandFades::fade(const QWidget* row) const
{
    const Presence* p = presence(row);
    return p && p->fade->state() == QAbstractAnimation::Running ? p->fade : nullptr;
}

bool IslandFades::isRunning() const
{
    return std::any_of(m_presences.begin(), m_presences.end(),
                       [](const auto& p) { return p->fade->state() == QAbstractAnimation::Running; });
}

void IslandFades::settle()
{
    for (const auto& p : m_presences) {
        if (p->fade->state() != QAbstractAnimation::Running)
            continue;
        p->fade->stop();
        endFade(*p);
    }
}
