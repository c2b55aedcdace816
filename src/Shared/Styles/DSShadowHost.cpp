/*
 * Installs an event filter on a caster's parent that paints the shadows as part of the parent's
 * own paint event. Attaching a caster gives it a watcher and its present parent a host; when the
 * caster moves to another parent, the watcher attaches it again. Both helpers are child objects of
 * the widget they observe and are looked up before being created, so attaching repeatedly is
 * harmless.
 */
#include "DSShadowHost.h"

#include "DSShadowCache.h"
#include "DSShadowCaster.h"
#include "DSTransformEffect.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

constexpr auto kWatcherName = "DSShadowCasterWatcher";

// Watches a caster for re-parenting so the new parent gets a host too. It has no meta-object of
// its own, so it is found among the caster's children by its name.
class CasterWatcher : public QObject
{
public:
    explicit CasterWatcher(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kWatcherName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange) {
            // The event arrives once the new parent is in place. The watcher is found on this
            // second call, so only a host can be added.
            DSShadowHost::attach(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

QRectF shadowBounds(const DSShadowCaster::Shape& shape)
{
    // Uses the same margin as DSShadowCache::pixmap; a smaller one here would leave the shadow's
    // outer edge unrepainted.
    const double margin = std::ceil(shape.shadow.blur * 1.5) + 1;
    return shape.rect.translated(0, shape.shadow.y).adjusted(-margin, -margin, margin, margin);
}

} // namespace

DSShadowHost::DSShadowHost(QWidget* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DSShadowHost"));
    parent->installEventFilter(this);
}

void DSShadowHost::ensureHost(QWidget* parent)
{
    // Direct children only, or a host deeper in the tree would be mistaken for this widget's own.
    if (parent->findChild<DSShadowHost*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    new DSShadowHost(parent);
}

void DSShadowHost::attach(QWidget* caster)
{
    if (!caster->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly)) {
        caster->installEventFilter(new CasterWatcher(caster));
    }
    if (QWidget* parent = caster->parentWidget()) {
        ensureHost(parent);
    }
}

void DSShadowHost::updateShadows(QWidget* caster)
{
    QWidget* parent = caster->parentWidget();
    const auto* source = dynamic_cast<const DSShadowCaster*>(caster);
    if (!parent || !source) {
        return;
    }
    // The caster's own rectangle with 4 points around it is repainted even when it casts no
    // shadows.
    QRectF area = QRectF(caster->rect()).adjusted(-4, -4, 4, 4);
    for (const DSShadowCaster::Shape& shape : source->castShadows()) {
        area = area.united(shadowBounds(shape));
    }
    parent->update(area.translated(caster->pos()).toAlignedRect());
}

bool DSShadowHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint) {
        return false;
    }
    // Calling event() directly bypasses event filters, so this filter does not re-enter itself. It
    // goes through QObject because QWidget::event is protected.
    auto* parent = static_cast<QWidget*>(watched);
    // Let the parent paint itself first, then lay the shadows over its background.
    const bool handled = static_cast<QObject*>(parent)->event(event);
    paintShadows(parent);
    // Returning true stops Qt from delivering the paint event again, which would draw the
    // background over the shadows.
    return handled;
}

void DSShadowHost::paintShadows(QWidget* parent)
{
    QPainter painter(parent);
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        const auto* caster = dynamic_cast<const DSShadowCaster*>(object);
        // A child that is a window of its own is skipped, since its position is not relative to
        // this parent.
        if (!child || !caster || !child->isVisibleTo(parent) || child->isWindow()) {
            continue;
        }
        painter.save();
        painter.translate(child->pos());
        // The shadow takes the caster's current opacity, scale and offset so that the two move
        // together; restore() undoes this before the next child.
        if (const auto* effect = qobject_cast<const DSTransformEffect*>(child->graphicsEffect())) {
            effect->applyTo(painter, QRectF(child->rect()));
        }
        for (const DSShadowCaster::Shape& shape : caster->castShadows()) {
            DSShadowCache::paint(painter, shape.rect, shape.radius, shape.shadow);
        }
        painter.restore();
    }
}
