#pragma once

#include <QImage>
#include <QObject>
#include <QVideoSink>

class QPainter;
class ScreenVideoPlayer;

// The picture of the clock's shown video for one view: one sink the shown player is bound to (the
// view keeps it when the clock changes video), its latest frame, painted to fit on black.
class VideoPicture : public QObject
{
    Q_OBJECT

public:
    explicit VideoPicture(QObject* parent = nullptr);

    // Binds the player's pictures to this view; none shows nothing.
    void follow(ScreenVideoPlayer* player);
    bool isShown() const { return m_player != nullptr; }
    void paint(QPainter& painter, const QRectF& area) const;

signals:
    void updated();

private:
    QVideoSink m_sink;
    ScreenVideoPlayer* m_player = nullptr;
    QImage m_frame;
};
