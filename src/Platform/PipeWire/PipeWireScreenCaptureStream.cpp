#include "Platform/PipeWire/PipeWireScreenCaptureStream.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ScreenCastSession.h"

#include <QCoreApplication>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcPipeWireCapture, "ScreenCast")

namespace {

QString streamBroken()
{
    return QCoreApplication::translate("PipeWireScreenCaptureStream",
                                       "Запись экрана прервана: поток изображения рабочего стола оборвался");
}

QString streamNoAccess()
{
    return QCoreApplication::translate("PipeWireScreenCaptureStream",
                                       "Запись экрана недоступна: рабочий стол не открыл доступ к экрану");
}

qint64 steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The PipeWire objects of one capture and what its thread tells the others. The frame path reads
// only atomics and the fields set before the stream was connected.
struct PipeWireScreenCaptureStream::Loop
{
    pw_thread_loop* thread = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    pw_registry* registry = nullptr;
    uint32_t nodeId = 0;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    spa_video_info_raw format{};
    FrameCallback onFrame;
    EndCallback onEnded;
    qint64 minIntervalUs = 0;
    qint64 lastFrameUs = 0;
    // The newest picture's buffer, kept from the stream until the next one arrives.
    pw_buffer* held = nullptr;
    spa_source* ticker = nullptr;

    std::atomic<bool> streaming{false};
    std::atomic<bool> ended{false};

    ~Loop();
    void end(const QString& message);
    void process();
    void tick();
    void firstFrameOverdue();
    void bufferRemoved(pw_buffer* buffer);
    void deliverHeld(qint64 now);
    void formatChanged(const spa_pod* param);
};

namespace {

void onCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    if (id != PW_ID_CORE) {
        return;
    }
    auto* loop = static_cast<PipeWireScreenCaptureStream::Loop*>(data);
    qCWarning(lcPipeWireCapture, "remote error %d: %s", res, message);
    loop->end(streamBroken());
}

// The node read is gone: the window or screen behind it stopped being shared.
void onGlobalRemoved(void* data, uint32_t id)
{
    auto* loop = static_cast<PipeWireScreenCaptureStream::Loop*>(data);
    if (id == loop->nodeId) {
        qCWarning(lcPipeWireCapture, "node %u went away", id);
        loop->end(streamBroken());
    }
}

void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* loop = static_cast<PipeWireScreenCaptureStream::Loop*>(data);
    if (state == PW_STREAM_STATE_ERROR) {
        qCWarning(lcPipeWireCapture, "stream error: %s", error ? error : "");
        loop->end(streamBroken());
        return;
    }
    if (state == PW_STREAM_STATE_UNCONNECTED && loop->streaming.load()) {
        loop->end(streamBroken());
    }
}

void onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    if (id == SPA_PARAM_Format && param) {
        static_cast<PipeWireScreenCaptureStream::Loop*>(data)->formatChanged(param);
    }
}

void onProcess(void* data)
{
    static_cast<PipeWireScreenCaptureStream::Loop*>(data)->process();
}

void onRemoveBuffer(void* data, pw_buffer* buffer)
{
    static_cast<PipeWireScreenCaptureStream::Loop*>(data)->bufferRemoved(buffer);
}

void onTick(void* data, uint64_t)
{
    static_cast<PipeWireScreenCaptureStream::Loop*>(data)->tick();
}

const pw_core_events kCoreEvents = {
    .version = PW_VERSION_CORE_EVENTS,
    .error = onCoreError,
};

const pw_registry_events kRegistryEvents = {
    .version = PW_VERSION_REGISTRY_EVENTS,
    .global_remove = onGlobalRemoved,
};

const pw_stream_events kStreamEvents = {
    .version = PW_VERSION_STREAM_EVENTS,
    .state_changed = onStateChanged,
    .param_changed = onParamChanged,
    .remove_buffer = onRemoveBuffer,
    .process = onProcess,
};

} // namespace

PipeWireScreenCaptureStream::Loop::~Loop()
{
    // The stream disconnects as it is taken down: that end is ours, not the desktop's.
    ended.store(true);
    if (thread) {
        pw_thread_loop_stop(thread);
    }
    if (ticker) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(thread), ticker);
    }
    if (stream) {
        pw_stream_destroy(stream);
    }
    if (registry) {
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    }
    if (core) {
        pw_core_disconnect(core);
    }
    if (context) {
        pw_context_destroy(context);
    }
    if (thread) {
        pw_thread_loop_destroy(thread);
    }
}

void PipeWireScreenCaptureStream::Loop::end(const QString& message)
{
    if (!ended.exchange(true) && onEnded) {
        onEnded(message);
    }
}

void PipeWireScreenCaptureStream::Loop::formatChanged(const spa_pod* param)
{
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &format) < 0) {
        end(QCoreApplication::translate(
            "PipeWireScreenCaptureStream",
            "Запись экрана недоступна: рабочий стол передаёт изображение в неизвестном виде"));
        return;
    }
    uint8_t storage[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
    pw_stream_update_params(stream, &buffers, 1);
}

void PipeWireScreenCaptureStream::Loop::process()
{
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (!buffer) {
        return;
    }
    const spa_data& plane = buffer->buffer->datas[0];
    if (!plane.data || plane.chunk->size == 0) {
        pw_stream_queue_buffer(stream, buffer);
        return;
    }
    // The newest picture is kept until the next one comes, for the ticks to show again.
    if (held) {
        pw_stream_queue_buffer(stream, held);
    }
    held = buffer;
    deliverHeld(steadyMicroseconds());
}

void PipeWireScreenCaptureStream::Loop::tick()
{
    if (held) {
        deliverHeld(steadyMicroseconds());
    }
}

void PipeWireScreenCaptureStream::Loop::firstFrameOverdue()
{
    if (!streaming.load()) {
        end(QCoreApplication::translate("PipeWireScreenCaptureStream",
                                        "Запись экрана недоступна: рабочий стол не прислал изображение"));
    }
}

void PipeWireScreenCaptureStream::Loop::bufferRemoved(pw_buffer* buffer)
{
    if (buffer == held) {
        held = nullptr;
    }
}

void PipeWireScreenCaptureStream::Loop::deliverHeld(qint64 now)
{
    if (ended.load() || (lastFrameUs != 0 && now - lastFrameUs < minIntervalUs)) {
        return;
    }
    const spa_data& plane = held->buffer->datas[0];
    ScreenFrame frame;
    frame.pixels = static_cast<const uchar*>(plane.data) + plane.chunk->offset;
    frame.width = int(format.size.width);
    frame.height = int(format.size.height);
    frame.bytesPerLine = plane.chunk->stride > 0 ? plane.chunk->stride : frame.width * 4;
    frame.timestampUs = now;
    frame.complete = (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0 &&
                     qint64(plane.chunk->size) >= qint64(frame.bytesPerLine) * frame.height;
    if (!frame.complete) {
        return;
    }
    lastFrameUs = now;
    onFrame(frame);
    if (!streaming.exchange(true)) {
        qCInfo(lcPipeWireCapture, "first picture of node %u at %ux%u", nodeId, format.size.width,
               format.size.height);
    }
}

PipeWireScreenCaptureStream::PipeWireScreenCaptureStream(ScreenCastSession& session, Scheduler scheduler)
    : m_session(session), m_scheduler(std::move(scheduler))
{}

PipeWireScreenCaptureStream::~PipeWireScreenCaptureStream()
{
    stop();
}

Result<void, QString> PipeWireScreenCaptureStream::start(const ScreenCaptureTarget& target,
                                                         int maxFramesPerSecond, FrameCallback onFrame,
                                                         EndCallback onEnded)
{
    stop();
    const int fd = m_session.duplicateRemote();
    if (fd < 0) {
        return makeError(streamNoAccess());
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });

    m_loop = std::make_unique<Loop>();
    Loop& loop = *m_loop;
    loop.onFrame = std::move(onFrame);
    loop.onEnded = std::move(onEnded);
    loop.minIntervalUs = maxFramesPerSecond > 0 ? 1000000 / maxFramesPerSecond : 0;
    loop.thread = pw_thread_loop_new("kestro.screencast", nullptr);
    loop.context = pw_context_new(pw_thread_loop_get_loop(loop.thread), nullptr, 0);
    if (!loop.context || pw_thread_loop_start(loop.thread) < 0) {
        ::close(fd);
        m_loop.reset();
        return makeError(QCoreApplication::translate("PipeWireScreenCaptureStream",
                                                     "Запись экрана недоступна: PipeWire не запустился"));
    }
    pw_thread_loop_lock(loop.thread);
    loop.core = pw_context_connect_fd(loop.context, fd, nullptr, 0);
    if (!loop.core) {
        pw_thread_loop_unlock(loop.thread);
        m_loop.reset();
        return makeError(streamNoAccess());
    }
    pw_core_add_listener(loop.core, &loop.coreListener, &kCoreEvents, &loop);
    loop.nodeId = uint32_t(target.windowId);
    loop.registry = pw_core_get_registry(loop.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(loop.registry, &loop.registryListener, &kRegistryEvents, &loop);
    loop.stream = pw_stream_new(loop.core, "Kestro meeting screen",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    pw_stream_add_listener(loop.stream, &loop.streamListener, &kStreamEvents, &loop);
    // A desktop sends a picture only when the screen changes: between changes the last one is
    // shown again at the asked rate, so the piece's video lasts as long as the piece.
    loop.ticker = pw_loop_add_timer(pw_thread_loop_get_loop(loop.thread), onTick, &loop);
    if (loop.minIntervalUs > 0) {
        timespec interval{time_t(loop.minIntervalUs / 1000000), long(loop.minIntervalUs % 1000000 * 1000)};
        pw_loop_update_timer(pw_thread_loop_get_loop(loop.thread), loop.ticker, &interval, &interval, false);
    }
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    spa_rectangle defaultSize{uint32_t(qMax(target.geometry.width(), 1)),
                              uint32_t(qMax(target.geometry.height(), 1))};
    spa_rectangle minSize{1, 1};
    spa_rectangle maxSize{16384, 16384};
    spa_fraction defaultRate{uint32_t(qMax(maxFramesPerSecond, 1)), 1};
    spa_fraction minRate{0, 1};
    spa_fraction maxRate{360, 1};
    const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)));
    const int connected = pw_stream_connect(
        loop.stream, PW_DIRECTION_INPUT, loop.nodeId,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
    pw_thread_loop_unlock(loop.thread);
    if (connected < 0) {
        m_loop.reset();
        return makeError(streamNoAccess());
    }
    Loop* running = m_loop.get();
    m_sessionEnded = m_session.onEnded([running](const QString& message) { running->end(message); });
    // The start does not wait for the first picture: one that does not come in time ends the
    // capture with its reason, as any later failure does.
    m_ceiling = std::make_unique<QObject>();
    m_scheduler(kFirstPictureCeiling, m_ceiling.get(), [running] { running->firstFrameOverdue(); });
    qCInfo(lcPipeWireCapture, "reading node %u", uint(target.windowId));
    return {};
}

void PipeWireScreenCaptureStream::stop()
{
    QObject::disconnect(m_sessionEnded);
    m_ceiling.reset();
    if (!m_loop) {
        return;
    }
    m_loop.reset();
    m_session.close();
}
