/*
 * Fills the widget with one image and keeps the finished picture under its size and pixel ratio,
 * so repaints at the same key only copy it. The first show or resize posts one render on another
 * thread. The first paint takes that result, or renders on the spot if the key has changed since.
 */
#include "Shared/OnboardingKit/OnbIllustration.h"

#include "Shared/OnboardingKit/OnbAsset.h"

#include <QPainter>

OnbIllustration::OnbIllustration(const QString& image, const QColor& background, QWidget* parent)
    : QWidget(parent), m_image(image), m_background(background)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A picture still being drawn is waited for: its thread reads only its own copies.
OnbIllustration::~OnbIllustration() = default;

OnbIllustration::Key OnbIllustration::currentKey() const
{
    return {size(), devicePixelRatioF()};
}

void OnbIllustration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    drawAhead();
}

void OnbIllustration::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) {
        drawAhead();
    }
}

// Only the picture for the first paint is drawn ahead, once.
void OnbIllustration::drawAhead()
{
    if (m_drawnOnce || m_aheadAsked) {
        return;
    }
    m_aheadAsked = true;
    QMetaObject::invokeMethod(this, &OnbIllustration::startDrawing, Qt::QueuedConnection);
}

void OnbIllustration::startDrawing()
{
    // A paint may have come before this queued call, or the widget may have no area yet; picture()
    // then does the work.
    if (m_drawnOnce || size().isEmpty()) {
        return;
    }
    m_pendingKey = currentKey();
    m_pending = std::async(std::launch::async, &OnbAsset::renderFilling, m_image, m_pendingKey.size,
                           m_pendingKey.pixelRatio, m_background);
}

const QImage& OnbIllustration::picture()
{
    const Key key = currentKey();
    if (m_pending.valid()) {
        // get() blocks until the thread is done and empties the future, so this branch runs once.
        // A picture drawn for 800x600 is dropped if the widget is now 820x600.
        QImage drawn = m_pending.get();
        if (m_pendingKey == key) {
            m_picture = std::move(drawn);
            m_pictureKey = key;
        }
    }
    if (m_pictureKey != key) {
        m_picture = OnbAsset::renderFilling(m_image, key.size, key.pixelRatio, m_background);
        m_pictureKey = key;
    }
    m_drawnOnce = true;
    return m_picture;
}

void OnbIllustration::paintEvent(QPaintEvent*)
{
    if (size().isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(), picture());
}
