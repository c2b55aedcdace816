/*
 * Finds onboarding pictures in the compiled-in resources by name and renders them as SVG, drawing
 * nothing when one can't be loaded.
 */
#include "Features/Onboarding/OnbAsset.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Stays outside any namespace, because Q_INIT_RESOURCE declares a global function and would not
// link from inside one.
static void initOnboardingResources()
{
    Q_INIT_RESOURCE(onboarding);
}

namespace {

void ensureResources()
{
    static const bool done = [] {
        initOnboardingResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QString OnbAsset::path(const QString& name)
{
    ensureResources();
    return QStringLiteral(":/kestro/onboarding/%1.svg").arg(name);
}

bool OnbAsset::has(const QString& name)
{
    return QFile::exists(path(name));
}

void OnbAsset::paintStretched(QPainter& painter, const QString& name, const QRectF& target)
{
    QSvgRenderer renderer(path(name));
    if (!renderer.isValid()) {
        return;
    }
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, target);
}

void OnbAsset::paintFilling(QPainter& painter, const QString& name, const QRectF& target)
{
    QSvgRenderer renderer(path(name));
    if (!renderer.isValid()) {
        return;
    }
    const QSizeF natural = renderer.defaultSize();
    if (natural.isEmpty()) {
        return;
    }
    // The picture covers the target and may stick out: 100 x 50 into 200 x 200 becomes 400 x 200,
    // centred, and nothing here clips it.
    const QSizeF covering = natural.scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    QRectF placed(QPointF(), covering);
    placed.moveCenter(target.center());
    renderer.render(&painter, placed);
}
