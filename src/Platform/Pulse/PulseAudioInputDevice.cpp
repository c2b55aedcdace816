#include "Platform/Pulse/PulseAudioInputDevice.h"

#include "Platform/Pulse/PulseConnection.h"

#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <memory>

namespace {

struct SourceQuery
{
    pa_threaded_mainloop* mainLoop = nullptr;
    bool found = false;
    pa_sample_spec sampleFormat{};
    pa_channel_map channelMap{};
};

void receiveSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userData)
{
    auto* query = static_cast<SourceQuery*>(userData);
    if (eol == 0 && info) {
        query->found = true;
        query->sampleFormat = info->sample_spec;
        query->channelMap = info->channel_map;
    }
    pa_threaded_mainloop_signal(query->mainLoop, 0);
}

// Asks the connected server for the default source's sample format and channel map.
SourceQuery querySource(PulseConnection& connection, const char* sourceName)
{
    SourceQuery query;
    query.mainLoop = connection.mainLoop();
    pa_threaded_mainloop_lock(query.mainLoop);
    const std::unique_ptr<pa_operation, void (*)(pa_operation*)> operation(
        pa_context_get_source_info_by_name(connection.context(), sourceName, receiveSourceInfo, &query),
        pa_operation_unref);
    while (operation && pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(query.mainLoop);
    }
    pa_threaded_mainloop_unlock(query.mainLoop);
    return query;
}

AudioStreamFormat streamFormatOf(const pa_sample_spec& sampleFormat)
{
    AudioStreamFormat format;
    format.sampleRate = static_cast<int>(sampleFormat.rate);
    format.channelCount = sampleFormat.channels;
    format.sampleFormat = sampleFormat.format == PA_SAMPLE_S16LE ? AudioStreamFormat::SampleFormat::Int16
                                                                 : AudioStreamFormat::SampleFormat::Float32;
    return format;
}

bool isFinalState(pa_stream_state_t state)
{
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

} // namespace

PulseAudioInputDevice::PulseAudioInputDevice(QByteArray sourceName, QByteArray streamName)
    : m_sourceName(std::move(sourceName)), m_streamName(std::move(streamName))
{}

PulseAudioInputDevice::~PulseAudioInputDevice()
{
    disconnectStream();
}

bool PulseAudioInputDevice::hasDefaultInput()
{
    return defaultSourceFormat().has_value();
}

Result<AudioStreamFormat, QString> PulseAudioInputDevice::open(int framesPerBuffer)
{
    stop();
    auto format = defaultSourceFormat();
    if (!format) {
        return makeError(format.error());
    }
    m_format = *format;
    m_framesPerBuffer = framesPerBuffer;
    m_isOpen = true;
    return m_format;
}

Result<void, QString> PulseAudioInputDevice::start(BufferCallback onBuffer)
{
    if (!m_isOpen || !m_connection) {
        return makeError(QStringLiteral("audio input not open"));
    }
    pa_sample_spec streamFormat{};
    streamFormat.format = m_format.sampleFormat == AudioStreamFormat::SampleFormat::Int16
                              ? PA_SAMPLE_S16LE
                              : PA_SAMPLE_FLOAT32LE;
    streamFormat.rate = static_cast<uint32_t>(m_format.sampleRate);
    streamFormat.channels = static_cast<uint8_t>(m_format.channelCount);

    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = static_cast<uint32_t>(-1);
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = static_cast<uint32_t>(-1);
    attributes.fragsize = static_cast<uint32_t>(m_framesPerBuffer * m_format.bytesPerFrame());

    pa_threaded_mainloop* loop = m_connection->mainLoop();
    pa_threaded_mainloop_lock(loop);
    m_onBuffer = std::move(onBuffer);
    m_stream.reset(pa_stream_new(m_connection->context(), m_streamName.constData(), &streamFormat, nullptr));
    if (!m_stream) {
        const QString error = m_connection->lastError();
        pa_threaded_mainloop_unlock(loop);
        return makeError(error);
    }
    pa_stream* stream = m_stream.get();
    m_streamWasReady = false;
    pa_stream_set_state_callback(stream, onStateChanged, this);
    pa_stream_set_read_callback(stream, onReadable, this);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    bool ready = pa_stream_connect_record(stream, m_sourceName.constData(), &attributes, flags) == 0;
    while (ready && !isFinalState(pa_stream_get_state(stream))) {
        pa_threaded_mainloop_wait(loop);
    }
    ready = ready && pa_stream_get_state(stream) == PA_STREAM_READY;
    m_streamWasReady = ready;
    const QString error = ready ? QString() : m_connection->lastError();
    pa_threaded_mainloop_unlock(loop);
    if (!ready) {
        stop();
        return makeError(error);
    }
    return {};
}

void PulseAudioInputDevice::stop()
{
    disconnectStream();
    m_isOpen = false;
}

// Asks the server for the default source. A kept connection the server drops while it is asked (the
// server went away just before) is made again once and asked again.
Result<AudioStreamFormat, QString> PulseAudioInputDevice::defaultSourceFormat()
{
    auto connection = readyConnection();
    if (!connection) {
        return makeError(connection.error());
    }
    SourceQuery source = querySource(**connection, m_sourceName.constData());
    if (!source.found && !(*connection)->isReady()) {
        connection = reconnect();
        if (!connection) {
            return makeError(connection.error());
        }
        source = querySource(**connection, m_sourceName.constData());
    }
    if (!source.found) {
        return makeError(QStringLiteral("no default audio input"));
    }
    return streamFormatOf(source.sampleFormat);
}

// The kept connection while the server still holds it; otherwise a new one.
Result<PulseConnection*, QString> PulseAudioInputDevice::readyConnection()
{
    if (m_connection && m_connection->isReady()) {
        return m_connection.get();
    }
    return reconnect();
}

// Replaces the kept connection (and the stream on it, which has ended with it) by a new one; none is
// kept when the server cannot be reached.
Result<PulseConnection*, QString> PulseAudioInputDevice::reconnect()
{
    disconnectStream();
    m_connection.reset();
    auto connection = std::make_unique<PulseConnection>();
    if (auto connected = connection->connect("Kestro"); !connected) {
        return makeError(connected.error());
    }
    m_connection = std::move(connection);
    return m_connection.get();
}

// Ends the recording stream; the connection stays for the next one.
void PulseAudioInputDevice::disconnectStream()
{
    if (!m_connection) {
        return;
    }
    pa_threaded_mainloop* loop = m_connection->mainLoop();
    pa_threaded_mainloop_lock(loop);
    m_stream.reset();
    m_onBuffer = nullptr;
    pa_threaded_mainloop_unlock(loop);
}

void PulseAudioInputDevice::StreamRelease::operator()(pa_stream* stream) const
{
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

// Wakes start() while it waits for the stream, and reports a stream that ends by itself once it
// had been ready (its source removed, the server gone).
void PulseAudioInputDevice::onStateChanged(pa_stream* stream, void* userData)
{
    auto* device = static_cast<PulseAudioInputDevice*>(userData);
    pa_threaded_mainloop_signal(device->m_connection->mainLoop(), 0);
    if (device->m_streamWasReady && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        device->m_streamWasReady = false;
        if (device->m_onEnded) {
            device->m_onEnded();
        }
    }
}

void PulseAudioInputDevice::onReadable(pa_stream*, size_t, void* userData)
{
    static_cast<PulseAudioInputDevice*>(userData)->deliverReadableData();
}

// Runs on the main loop's thread with the loop locked: hands every readable fragment over as it
// lies in the server's memory block. Holes (data lost by the server) are skipped.
void PulseAudioInputDevice::deliverReadableData()
{
    const int frameBytes = m_format.bytesPerFrame();
    pa_stream* stream = m_stream.get();
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        if (data && m_onBuffer) {
            m_onBuffer(AudioInputBuffer{data, static_cast<qsizetype>(bytes) / frameBytes, m_format});
        }
        pa_stream_drop(stream);
    }
}
