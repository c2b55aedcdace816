#include "Platform/Wayland/DataControlSelection.h"

#include "Platform/SessionCapabilities.h"
#include "Platform/Wayland/PipeWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <wayland-client.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDataControl, "kestro.Clipboard", QtInfoMsg)

namespace {

// Version 1 of the manager: the regular selection only (version 2 adds the primary selection).
constexpr uint32_t kManagerVersion = 1;

// Reads a pipe's read end to its end, waiting at most until the deadline.
std::optional<QByteArray> readAll(int fd, qsizetype limit, const QDeadlineTimer& deadline)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0 || bytes.size() + got > limit) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, got);
    }
}

} // namespace

struct DataControlSelection::Events
{
    static DataControlSelection* self(void* data) { return static_cast<DataControlSelection*>(data); }

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        DataControlSelection* selection = self(data);
        if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 &&
            !selection->m_manager) {
            selection->m_manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, kManagerVersion));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !selection->m_seat) {
            selection->m_seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        }
    }

    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static void dataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        self(data)->m_offers.insert(offer, {});
        zwlr_data_control_offer_v1_add_listener(offer, &kOffer, data);
    }

    static void offerType(void* data, zwlr_data_control_offer_v1* offer, const char* mimeType)
    {
        self(data)->m_offers[offer].append(QString::fromUtf8(mimeType));
    }

    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        DataControlSelection* selection = self(data);
        selection->dropOffersBut(offer);
        selection->m_selection = offer;
        ++selection->m_changeCount;
    }

    static void finished(void* data, zwlr_data_control_device_v1*)
    {
        qCWarning(lcDataControl) << "The compositor ended the data-control device: the Wayland clipboard "
                                    "is left to the X clipboard";
        // The connection goes once the events in hand are dispatched.
        self(data)->m_finished = true;
    }

    static void send(void* data, zwlr_data_control_source_v1* source, const char* mimeType, int32_t fd)
    {
        DataControlSelection* selection = self(data);
        const QString wanted = QString::fromUtf8(mimeType);
        for (const SelectionFormat& format : selection->m_sources.value(source)) {
            if (format.mimeType == wanted) {
                PipeWriter::start(fd, format.bytes, selection);
                return;
            }
        }
        ::close(fd);
    }

    static void cancelled(void* data, zwlr_data_control_source_v1* source)
    {
        self(data)->destroySource(source);
    }

    static constexpr wl_registry_listener kRegistry{&global, &globalRemove};
    static constexpr zwlr_data_control_device_v1_listener kDevice{&dataOffer, &selection, &finished, nullptr};
    static constexpr zwlr_data_control_offer_v1_listener kOffer{&offerType};
    static constexpr zwlr_data_control_source_v1_listener kSource{&send, &cancelled};
};

std::unique_ptr<DataControlSelection> DataControlSelection::connect(const QString& display)
{
    const QByteArray name = QFile::encodeName(display);
    wl_display* connection = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<DataControlSelection> selection(new DataControlSelection(connection));
    if (!selection->bindGlobals()) {
        return nullptr;
    }
    return selection;
}

std::unique_ptr<DataControlSelection> DataControlSelection::forSession(const SessionCapabilities& session)
{
    if (!session.isWayland() || !session.waylandDisplay) {
        return nullptr;
    }
    std::unique_ptr<DataControlSelection> selection = connect();
    if (!selection) {
        qCInfo(lcDataControl) << "The compositor offers no data-control clipboard: text reaches native "
                                 "Wayland windows only as the compositor hands on the X clipboard";
        return nullptr;
    }
    qCInfo(lcDataControl) << "The clipboard is set on the compositor's data-control clipboard as well";
    return selection;
}

DataControlSelection::DataControlSelection(wl_display* display) : m_display(display) {}

DataControlSelection::~DataControlSelection()
{
    disconnectFromCompositor();
}

bool DataControlSelection::bindGlobals()
{
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Events::kRegistry, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_manager || !m_seat) {
        return false;
    }
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &Events::kDevice, this);
    // The device announces the selection in place when it is made.
    if (wl_display_roundtrip(m_display) < 0 || m_finished) {
        return false;
    }
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &DataControlSelection::dispatch);
    return true;
}

void DataControlSelection::dispatch()
{
    if (!m_display) {
        return;
    }
    if (!readAndDispatch()) {
        qCWarning(lcDataControl) << "The Wayland compositor's connection broke:" << std::strerror(errno);
        disconnectFromCompositor();
        return;
    }
    if (m_finished) {
        disconnectFromCompositor();
        return;
    }
    flush();
}

bool DataControlSelection::readAndDispatch()
{
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            return false;
        }
    }
    // A roundtrip since the notifier fired may have read everything already: never wait here.
    pollfd readable{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&readable, 1, 0) <= 0) {
        wl_display_cancel_read(m_display);
        return true;
    }
    return wl_display_read_events(m_display) >= 0 && wl_display_dispatch_pending(m_display) >= 0;
}

void DataControlSelection::settle()
{
    // The compositor answers at once; a paste chord sent next, on another road (the portal's
    // keyboard, uinput), finds the new selection in place.
    if (wl_display_roundtrip(m_display) < 0) {
        qCWarning(lcDataControl) << "The Wayland compositor's connection broke:" << std::strerror(errno);
        disconnectFromCompositor();
        return;
    }
    if (m_finished) {
        disconnectFromCompositor();
    }
}

void DataControlSelection::flush()
{
    if (m_display) {
        wl_display_flush(m_display);
    }
}

void DataControlSelection::set(const QList<SelectionFormat>& formats)
{
    if (!m_display) {
        return;
    }
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(m_manager);
    zwlr_data_control_source_v1_add_listener(source, &Events::kSource, this);
    for (const SelectionFormat& format : formats) {
        zwlr_data_control_source_v1_offer(source, format.mimeType.toUtf8().constData());
    }
    m_sources.insert(source, formats);
    m_lastSource = source;
    zwlr_data_control_device_v1_set_selection(m_device, source);
    settle();
}

void DataControlSelection::clear()
{
    if (!m_display) {
        return;
    }
    m_lastSource = nullptr;
    zwlr_data_control_device_v1_set_selection(m_device, nullptr);
    settle();
}

QStringList DataControlSelection::formats() const
{
    if (ownsSelection()) {
        QStringList types;
        for (const SelectionFormat& format : m_sources.value(m_lastSource)) {
            types.append(format.mimeType);
        }
        return types;
    }
    return m_selection ? m_offers.value(m_selection) : QStringList();
}

std::optional<QByteArray> DataControlSelection::read(const QString& mimeType, QDeadlineTimer deadline) const
{
    // The application's own selection is answered here: the compositor would ask this very thread.
    if (ownsSelection()) {
        for (const SelectionFormat& format : m_sources.value(m_lastSource)) {
            if (format.mimeType == mimeType) {
                return format.bytes;
            }
        }
        return std::nullopt;
    }
    if (!m_display || !m_selection || !m_offers.value(m_selection).contains(mimeType)) {
        return std::nullopt;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    zwlr_data_control_offer_v1_receive(m_selection, mimeType.toUtf8().constData(), ends[1]);
    wl_display_flush(m_display);
    ::close(ends[1]);
    const std::optional<QByteArray> bytes =
        readAll(ends[0], kMaxReadBytes, std::min(deadline, QDeadlineTimer(kReadCeilingMs)));
    ::close(ends[0]);
    return bytes;
}

void DataControlSelection::dropOffersBut(zwlr_data_control_offer_v1* kept)
{
    for (auto it = m_offers.begin(); it != m_offers.end();) {
        if (it.key() == kept) {
            ++it;
            continue;
        }
        zwlr_data_control_offer_v1_destroy(it.key());
        it = m_offers.erase(it);
    }
}

void DataControlSelection::destroySource(zwlr_data_control_source_v1* source)
{
    m_sources.remove(source);
    if (m_lastSource == source) {
        m_lastSource = nullptr;
    }
    zwlr_data_control_source_v1_destroy(source);
}

void DataControlSelection::disconnectFromCompositor()
{
    if (!m_display) {
        return;
    }
    delete m_notifier;
    m_notifier = nullptr;
    dropOffersBut(nullptr);
    m_selection = nullptr;
    for (zwlr_data_control_source_v1* source : m_sources.keys()) {
        destroySource(source);
    }
    if (m_device) {
        zwlr_data_control_device_v1_destroy(m_device);
    }
    if (m_manager) {
        zwlr_data_control_manager_v1_destroy(m_manager);
    }
    if (m_seat) {
        wl_seat_destroy(m_seat);
    }
    if (m_registry) {
        wl_registry_destroy(m_registry);
    }
    m_device = nullptr;
    m_manager = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    wl_display_disconnect(m_display);
    m_display = nullptr;
}
