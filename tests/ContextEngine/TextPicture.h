#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

// A white picture with the lines written one below another in large black letters.
inline QImage textPicture(const QStringList& lines, QSize size, int pixelSize = 40)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = pixelSize * 2;
    for (const QString& line : lines) {
        painter.drawText(pixelSize, y, line);
        y += pixelSize * 2;
    }
    return picture;
}
