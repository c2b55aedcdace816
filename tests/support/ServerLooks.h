#pragma once

#include "Platform/WindowLooks.h"

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRect>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>

// Qt's own connection to the X server; none where Qt does not run on X11.
inline xcb_connection_t* qtXcb()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The pixels the X server holds for a part of a window, read on Qt's own connection after
// everything Qt and the looks sent on it.
inline QImage serverPixels(const QWindow& window, const QRect& area)
{
    xcb_connection_t* x = qtXcb();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(window.winId()), qint16(area.x()),
                      qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0u),
        nullptr);
    if (!reply) {
        return {};
    }
    QImage pixels(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
    QImage copy = pixels.copy();
    free(reply);
    return copy;
}

// The server's looks, with a record of what was asked of them.
class RecordedLooks : public WindowLooks
{
public:
    explicit RecordedLooks(std::unique_ptr<WindowLooks> server) : m_server(std::move(server)) {}

    bool keep(const QWindow& window, QPoint at, const QList<QImage>& pictures) override
    {
        ++keeps;
        area = QRect(at, pictures.front().size());
        return m_server->keep(window, at, pictures);
    }
    bool show(const QWindow& window, qsizetype index) override
    {
        shown.append(index);
        return m_server->show(window, index);
    }
    void drop() override { m_server->drop(); }

    int keeps = 0;
    QRect area;
    QList<qsizetype> shown;

private:
    std::unique_ptr<WindowLooks> m_server;
};
