#pragma once

#include "Platform/CompositorClipboard.h"

#include <QHash>

#include <memory>
#include <optional>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;
class QSocketNotifier;
struct SessionCapabilities;

// The Wayland compositor's own clipboard (the first seat's selection) through its data-control
// protocol (wlroots compositors, KWin): the application sets and reads it without a window in front,
// where the clipboard of its XWayland window reaches native windows only while an XWayland window
// has the focus. A connection of its own to the compositor, served on the main thread's event loop.
// A selection it sets is in place when set() returns and stays offered until another owner
// replaces it; each reader gets its bytes
// through a pipe written as the reader drains it. Main thread only.
class DataControlSelection : public CompositorClipboard
{
    Q_OBJECT

public:
    // The longest a read waits for the selection's owner to write; the most bytes it takes.
    static constexpr int kReadCeilingMs = 2000;
    static constexpr qsizetype kMaxReadBytes = 8 * 1024 * 1024;

    // Connects to the compositor (a socket name or full path; empty: $WAYLAND_DISPLAY). Nothing
    // where none answers or it offers no data-control protocol or no seat.
    static std::unique_ptr<DataControlSelection> connect(const QString& display = {});
    // The session's compositor clipboard: nothing outside a Wayland session or where its compositor
    // offers no data-control protocol.
    static std::unique_ptr<DataControlSelection> forSession(const SessionCapabilities& session);
    ~DataControlSelection() override;
    DataControlSelection(const DataControlSelection&) = delete;
    DataControlSelection& operator=(const DataControlSelection&) = delete;

    bool isConnected() const override { return m_display != nullptr; }
    void set(const QList<SelectionFormat>& formats) override;
    void clear() override;
    QStringList formats() const override;
    // A reader waits at most kReadCeilingMs from the call.
    std::optional<QByteArray> read(const QString& mimeType, QDeadlineTimer deadline) const override;
    qint64 changeCount() const override { return m_changeCount; }
    // This application's selections the compositor has not cancelled yet (the one in place, and
    // replaced ones whose cancellation is still under way).
    int ownSelectionCount() const { return static_cast<int>(m_sources.size()); }

private:
    explicit DataControlSelection(wl_display* display);

    bool bindGlobals();
    void dispatch();
    // Reads what the compositor sent, without waiting, and dispatches it; false when the connection broke.
    bool readAndDispatch();
    void flush();
    // Waits for the compositor to have taken the requests sent.
    void settle();
    void disconnectFromCompositor();
    void dropOffersBut(zwlr_data_control_offer_v1* kept);
    void destroySource(zwlr_data_control_source_v1* source);
    bool ownsSelection() const { return m_lastSource && m_sources.contains(m_lastSource); }

    // The protocol's events, answered by the class's members.
    struct Events;
    friend struct Events;

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    // Offers the compositor introduced, with their MIME types; the selection is one of them.
    QHash<zwlr_data_control_offer_v1*, QStringList> m_offers;
    zwlr_data_control_offer_v1* m_selection = nullptr;
    // This application's sources with the formats they serve.
    QHash<zwlr_data_control_source_v1*, QList<SelectionFormat>> m_sources;
    zwlr_data_control_source_v1* m_lastSource = nullptr;
    qint64 m_changeCount = 0;
    // The compositor ended the device; the connection goes after the dispatch under way.
    bool m_finished = false;
};
