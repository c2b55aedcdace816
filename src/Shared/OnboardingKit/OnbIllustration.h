#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <future>

// A panel filled with `background` and the named onboarding image scaled to cover it (aspect
// ratio kept, centred, the overhang cut off). It takes whatever size its layout gives it.
// The picture is drawn once per size and pixel ratio and kept; the first one is drawn on a thread
// of its own from the moment the panel has its size, while the rest of the window is built and
// painted, and the first paint takes it from there.
class OnbIllustration : public QWidget
{
    Q_OBJECT

public:
    OnbIllustration(const QString& image, const QColor& background, QWidget* parent = nullptr);
    ~OnbIllustration() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Key
    {
        QSize size;
        qreal pixelRatio = 0;
        bool operator==(const Key&) const = default;
    };

    Key currentKey() const;
    const QImage& picture();

    QString m_image;
    QColor m_background;
    Key m_pictureKey;
    QImage m_picture;
    Key m_pendingKey;
    std::future<QImage> m_pending;
    bool m_drawnOnce = false;
};
