#include "Platform/Overlay/X11WindowLooks.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

xcb_connection_t* qtConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the server takes pixels of this depth as 32-bit words in the order a little-endian
// QImage holds them.
bool takesWords(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        return false;
    }
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel == 32;
        }
    }
    return false;
}

std::uint8_t depthOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const std::uint8_t depth = geometry ? geometry->depth : 0;
    free(geometry);
    return depth;
}

} // namespace

std::unique_ptr<WindowLooks> X11WindowLooks::create()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<WindowLooks>(new X11WindowLooks(connection));
}

X11WindowLooks::X11WindowLooks(xcb_connection_t* connection) : m_connection(connection) {}

X11WindowLooks::~X11WindowLooks()
{
    drop();
}

bool X11WindowLooks::keep(const QWindow& window, QPoint at, const QList<QImage>& pictures)
{
    drop();
    if (pictures.isEmpty() || !window.handle()) {
        return false;
    }
    const auto id = xcb_window_t(window.winId());
    const std::uint8_t depth = depthOf(m_connection, id);
    // A window of depth 24 shows the colour channels and leaves out the alpha.
    if ((depth != 32 && depth != 24) || !takesWords(m_connection, depth)) {
        return false;
    }
    m_window = id;
    m_at = at;
    m_size = pictures.front().size();
    for (const QImage& picture : pictures) {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, depth, pixmap, id, quint16(m_size.width()), quint16(m_size.height()));
        m_pixmaps.push_back(pixmap);
        if (!m_context) {
            // Copies into the window send no exposure events back: nothing is ever hidden in a pixmap.
            const std::uint32_t noExposures = 0;
            m_context = xcb_generate_id(m_connection);
            xcb_create_gc(m_connection, m_context, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
        upload(pixmap, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), depth);
    }
    xcb_flush(m_connection);
    return true;
}

void X11WindowLooks::upload(std::uint32_t pixmap, const QImage& picture, std::uint8_t depth)
{
    const int width = std::min(picture.width(), m_size.width());
    const int stride = width * 4;
    // A request's length is counted in 4-byte words, its header 24 bytes.
    const std::uint32_t longest = xcb_get_maximum_request_length(m_connection) * 4;
    const int rowsPerBand = std::max(1, int((longest - 24) / std::uint32_t(stride)));
    std::vector<std::uint8_t> band;
    for (int top = 0; top < m_size.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, m_size.height() - top);
        band.resize(std::size_t(rows) * std::size_t(stride));
        for (int row = 0; row < rows; ++row) {
            std::copy_n(picture.constScanLine(top + row), stride, band.data() + std::size_t(row) * stride);
        }
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_context, quint16(width),
                      quint16(rows), 0, qint16(top), 0, depth, std::uint32_t(band.size()), band.data());
    }
}

bool X11WindowLooks::show(const QWindow& window, qsizetype index)
{
    if (!m_window || !window.handle() || xcb_window_t(window.winId()) != m_window || index < 0 ||
        index >= qsizetype(m_pixmaps.size())) {
        return false;
    }
    xcb_copy_area(m_connection, m_pixmaps[std::size_t(index)], m_window, m_context, 0, 0, qint16(m_at.x()),
                  qint16(m_at.y()), quint16(m_size.width()), quint16(m_size.height()));
    xcb_flush(m_connection);
    return true;
}

void X11WindowLooks::drop()
{
    // Once the application's connection is gone, so is everything kept on it.
    if (!qtConnection()) {
        m_pixmaps.clear();
        m_context = 0;
        m_window = 0;
        return;
    }
    for (const xcb_pixmap_t pixmap : m_pixmaps) {
        xcb_free_pixmap(m_connection, pixmap);
    }
    m_pixmaps.clear();
    if (m_context) {
        xcb_free_gc(m_connection, m_context);
        m_context = 0;
    }
    m_window = 0;
    xcb_flush(m_connection);
}
