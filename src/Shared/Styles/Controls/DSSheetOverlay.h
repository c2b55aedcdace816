#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Covers a sheet's host: paints the host's snapshot, frosted by `blur` (0..1 of the 3 pt
// radius), under the translucent backdrop at `backdrop` (0..1), and takes every click that
// misses the panel.
class DSSheetOverlay : public QWidget
{
    Q_OBJECT

public:
    DSSheetOverlay(QWidget* host, const QPixmap& snapshot, const QImage& blurred);

    void setProgress(qreal blur, qreal backdrop);
    qreal blurProgress() const { return m_blur; }

signals:
    void backdropClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_snapshot;
    QPixmap m_blurred;
    qreal m_blur = 0;
    qreal m_backdrop = 0;
};
