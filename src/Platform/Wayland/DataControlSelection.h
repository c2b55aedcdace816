#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

// One format of a selection: its MIME type and its bytes.
struct SelectionFormat
{
    QString mimeType;
    QByteArray bytes;
};

// The Wayland compositor's own clipboard (the first seat's selection) through its data-control
// protocol (wlroots compositors, KWin): the application sets and reads it without a window in front,
// where the clipboard of its XWayland window reaches native windows only while an XWayland window
// has the focus. A connection of its own to the compositor, served on the main thread's event loop.
// A selection it sets stays offered until another owner replaces it; each reader gets its bytes
// through a pipe written as the reader drains it. Main thread only.
class DataControlSelection : public QObject
{
    Q_OBJECT

public:
    // How long a read waits for the selection's owner to write; the most bytes it takes.
    static constexpr int kReadCeilingMs = 2000;
    static constexpr qsizetype kMaxReadBytes = 8 * 1024 * 1024;

    // Connects to the compositor (a socket name or full path; empty: $WAYLAND_DISPLAY). Nothing
    // where none answers or it offers no data-control protocol or no seat.
    static std::unique_ptr<DataControlSelection> connect(const QString& display = {});
    ~DataControlSelection() override;
    DataControlSelection(const DataControlSelection&) = delete;
    DataControlSelection& operator=(const DataControlSelection&) = delete;

    // Whether the compositor is still there.
    bool isConnected() const { return m_display != nullptr; }
    // Makes this application the selection's owner with these formats.
    void set(const QList<SelectionFormat>& formats);
    // Leaves the selection empty.
    void clear();
    // The MIME types the selection offers; empty where there is none.
    QStringList formats() const;
    // The selection's bytes in one format: nothing where it does not offer it, or its owner does
    // not write them within kReadCeilingMs.
    std::optional<QByteArray> read(const QString& mimeType) const;
    // How many selections the compositor announced since the connection (this application's included).
    qint64 changeCount() const { return m_changeCount; }
    // This application's selections the compositor has not cancelled yet (the one in place, and
    // replaced ones whose cancellation is still under way).
    int ownSelectionCount() const { return static_cast<int>(m_sources.size()); }

signals:
    // The compositor announced a new selection.
    void changed();

private:
    explicit DataControlSelection(wl_display* display);

    bool bindGlobals();
    void dispatch();
    void flush();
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
