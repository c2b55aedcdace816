#include "Features/MeetingPlayback/VideoPicture.h"

#include "Platform/ScreenVideoPlayer.h"

#include <QPainter>
#include <QPointer>

VideoPicture::VideoPicture(QObject* parent) : QObject(parent) {}

void VideoPicture::follow(ScreenVideoPlayer* player)
{
    if (player == m_player) {
        return;
    }
    // The clock keeps its players while the list lasts and drops them all at once: a player left
    // behind is paused by the clock and no longer asked for anything here, and a picture it still
    // sends is not shown.
    m_player = player;
    m_frame = QImage();
    if (player) {
        player->setPictureHandler([self = QPointer(this), player](const QImage& picture) {
            if (!self || self->m_player != player) {
                return;
            }
            self->m_frame = picture;
            emit self->updated();
        });
    }
    emit updated();
}

void VideoPicture::paint(QPainter& painter, const QRectF& area) const
{
    painter.fillRect(area, Qt::black);
    if (m_frame.isNull()) {
        return;
    }
    QSizeF fitted = QSizeF(m_frame.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.drawImage(target, m_frame);
}
