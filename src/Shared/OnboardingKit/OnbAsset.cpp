/*
 * Draws bundled SVG pictures by name, stretched to a rectangle or cropped to cover one. path()
 * registers the resources before it returns a resource path, so every lookup must go through it.
 * paintStretched() shares parsed renderers in a static hash without a lock, so keep it on one
 * thread; renderFilling() parses a renderer of its own.
 */
#include "Shared/OnboardingKit/OnbAsset.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside the anonymous
// one.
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

void paintCovering(QPainter& painter, QSvgRenderer& renderer, const QRectF& target)
{
    const QSizeF natural = renderer.defaultSize();
    if (natural.isEmpty()) {
        return;
    }
    // A 100 x 50 picture for a 200 x 200 target becomes 400 x 200; once centred, 100 hangs over on
    // either side for the caller's clip to cut.
    const QSizeF covering = natural.scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    QRectF placed(QPointF(), covering);
    placed.moveCenter(target.center());
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, placed);
}

// Each picture is parsed once; the screens paint the same few again and again.
QSvgRenderer* rendererFor(const QString& path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    std::shared_ptr<QSvgRenderer>& renderer = renderers[path];
    if (!renderer) {
        renderer = std::make_shared<QSvgRenderer>(path);
    }
    // A renderer that failed to load stays in the hash, so later calls do not parse it again.
    return renderer->isValid() ? renderer.get() : nullptr;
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
    QSvgRenderer* renderer = rendererFor(path(name));
    if (!renderer) {
        return;
    }
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer->render(&painter, target);
}

QImage OnbAsset::renderFilling(const QString& name, QSize size, qreal pixelRatio, const QColor& background)
{
    // 100 x 50 at ratio 2 gets 200 x 100 real pixels, while painting stays in logical units.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(background);
    QSvgRenderer renderer(path(name));
    if (!renderer.isValid()) {
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    painter.setClipRect(bounds);
    paintCovering(painter, renderer, bounds);
    return image;
}
