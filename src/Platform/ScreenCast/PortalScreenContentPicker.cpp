/*
 * Turns the outcome of a portal session into a picker's answer: a started session becomes a target
 * built from its stream, any other outcome becomes its message.
 */
#include "Platform/ScreenCast/PortalScreenContentPicker.h"

#include "Platform/ScreenCast/ScreenCastPortal.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Where the portal leaves the stream's size out, the primary screen's size in pixels stands in:
// the picture is scaled to it.
QSize streamSize(const ScreenCastPortal::Stream& stream)
{
    // A default QSize is -1 by -1, so a size that was never set counts as empty too.
    if (!stream.size.isEmpty()) {
        return stream.size;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // QScreen::size() is in device-independent pixels: 1920×1080 at a ratio of 1.5 gives
    // 2880×1620.
    return screen ? (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize() : QSize(1920, 1080);
}

} // namespace

PortalScreenContentPicker::PortalScreenContentPicker(ScreenCastPortal& portal) : m_portal(portal) {}

void PortalScreenContentPicker::present(AnswerCallback onAnswer)
{
    // The lambda holds only the callback, not the picker.
    m_portal.open([onAnswer = std::move(onAnswer)](const ScreenCastPortal::Outcome& outcome) {
        if (outcome.kind != ScreenCastPortal::Outcome::Kind::Started) {
            onAnswer(Answer{std::nullopt, outcome.message});
            return;
        }
        ScreenCaptureTarget target;
        // Any source type but 2, a virtual screen (4) included, counts as a screen.
        target.kind = outcome.stream.sourceType == 2 ? ScreenCaptureTarget::Kind::Window
                                                     : ScreenCaptureTarget::Kind::Screen;
        target.windowId = outcome.stream.nodeId;
        target.geometry = QRect(QPoint(), streamSize(outcome.stream));
        onAnswer(Answer{target, std::nullopt});
    });
}

void PortalScreenContentPicker::dismiss()
{
    // This ends a session that has already started, not only a picker still on show.
    m_portal.close();
}
