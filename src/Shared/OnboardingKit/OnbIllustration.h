#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <future>

// A panel filled with `background` and the named onboarding image scaled to cover it (aspect
// ratio kept, centred, the overhang cut off). It takes whatever size its layout gives it.
// The picture is drawn once per size and pixel ratio and kept. The first one is drawn on a thread of
// its own, started on the event loop's turn after the panel is shown (its window's size has settled
// by then), while the window waits for the display server and paints the rest; the first paint
// takes it from there.
class OnbIllustration : public QWidget
{
    Q_OBJECT

public:
    OnbIllustration(const QString& image, const QColor& background, QWidget* parent = nullptr);
    ~OnbIllustration() override;

protected:
    void showEvent(QShowEvent* event) override;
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
    void drawAhead();
    void startDrawing();
    const QImage& picture();

    QString m_image;
    QColor m_background;
    Key m_pictureKey;
    QImage m_picture;
    Key m_pendingKey;
    std::future<QImage> m_pending;
    bool m_drawnOnce = false;
    bool m_aheadAsked = false;
};
