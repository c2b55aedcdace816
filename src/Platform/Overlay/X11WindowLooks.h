#pragma once

#include "Platform/WindowLooks.h"

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Window looks as pixmaps on the X server, of the window's depth, copied into the window with
// CopyArea on the connection Qt uses, so they land in order with Qt's own drawing.
class X11WindowLooks : public WindowLooks
{
public:
    // None where Qt does not run on X11.
    static std::unique_ptr<WindowLooks> create();

    ~X11WindowLooks() override;

    bool keep(const QWindow& window, QPoint at, const QList<QImage>& pictures) override;
    bool show(const QWindow& window, qsizetype index) override;
    void drop() override;

private:
    explicit X11WindowLooks(xcb_connection_t* connection);

    // Sends one picture in bands that each fit in a request.
    void upload(std::uint32_t pixmap, const QImage& picture, std::uint8_t depth);

    xcb_connection_t* m_connection;
    std::uint32_t m_window = 0;
    std::uint32_t m_context = 0;
    std::vector<std::uint32_t> m_pixmaps;
    QPoint m_at;
    QSize m_size;
};
