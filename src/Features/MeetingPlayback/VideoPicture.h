#pragma once

#include <QImage>
#include <QObject>

class QPainter;
class ScreenVideoPlayer;

// The picture of the clock's shown video for one view: the latest picture of the player it follows
// (the view follows the clock's shown player as it changes), painted to fit on black.
class VideoPicture : public QObject
{
    Q_OBJECT

public:
    explicit VideoPicture(QObject* parent = nullptr);

    // Shows the player's pictures in this view; none shows nothing.
    void follow(ScreenVideoPlayer* player);
    bool isShown() const { return m_player != nullptr; }
    void paint(QPainter& painter, const QRectF& area) const;

signals:
    void updated();

private:
    ScreenVideoPlayer* m_player = nullptr;
    QImage m_frame;
};
