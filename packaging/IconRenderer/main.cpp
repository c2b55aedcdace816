// kestro-icon-renderer <svg> <size> <png>
//
// Draws the application's scalable icon at one size of the desktop's icon theme, for the desktops
// and software centres that look for a bitmap of a given size.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: kestro-icon-renderer <svg> <size> <png>\n", stderr);
        return 64;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    bool sizeRead = false;
    const int size = QByteArray(argv[2]).toInt(&sizeRead);
    if (!renderer.isValid() || !sizeRead || size <= 0 || size > 1024) {
        std::fprintf(stderr, "kestro-icon-renderer: cannot draw %s at size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "kestro-icon-renderer: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
