/*
 * Lists the PulseAudio server's input sources and names its default one by turning asynchronous
 * introspection into blocking calls. Each public method gets a live connection from
 * readyConnection, locks its main loop, starts an operation and sleeps in awaitOperation while a
 * callback on the loop's thread fills a query struct on the caller's stack.
 */
#include "Platform/Pulse/PulseAudioSourceCatalog.h"

#include "Platform/Pulse/PulseConnection.h"

#include <pulse/introspect.h>
#include <pulse/thread-mainloop.h>

#include <memory>

namespace {

struct SourceListQuery
{
    pa_threaded_mainloop* mainLoop = nullptr;
    QList<AudioSourceCatalog::Source> sources;
};

void receiveListedSource(pa_context*, const pa_source_info* info, int eol, void* userData)
{
    auto* query = static_cast<SourceListQuery*>(userData);
    // A monitor carries the index of its sink here, so only sources with the invalid index are
    // kept. Name and description are copied because info lasts only as long as this callback.
    if (eol == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX && info->name) {
        query->sources.append(
            {QByteArray(info->name), QString::fromUtf8(info->description ? info->description : info->name)});
    }
    // The callback runs once per source with eol at 0, then once more with eol set, so a list of
    // three sources wakes the waiter once.
    if (eol != 0) {
        pa_threaded_mainloop_signal(query->mainLoop, 0);
    }
}

struct DefaultSourceQuery
{
    pa_threaded_mainloop* mainLoop = nullptr;
    QByteArray name;
};

void receiveServerInfo(pa_context*, const pa_server_info* info, void* userData)
{
    auto* query = static_cast<DefaultSourceQuery*>(userData);
    if (info && info->default_source_name) {
        query->name = QByteArray(info->default_source_name);
    }
    pa_threaded_mainloop_signal(query->mainLoop, 0);
}

// Waits, with the loop locked, until the operation has run its callbacks.
void awaitOperation(pa_threaded_mainloop* loop, pa_operation* started)
{
    const std::unique_ptr<pa_operation, void (*)(pa_operation*)> operation(started, pa_operation_unref);
    // A null operation, one that could not be started, skips the wait. The wait releases the lock
    // while asleep, and the state is checked again because other events, such as a change of the
    // connection's state, signal the same loop.
    while (operation && pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(loop);
    }
}

} // namespace

PulseAudioSourceCatalog::PulseAudioSourceCatalog() = default;

PulseAudioSourceCatalog::~PulseAudioSourceCatalog() = default;

Result<QList<AudioSourceCatalog::Source>, QString> PulseAudioSourceCatalog::inputSources()
{
    auto connection = readyConnection();
    if (!connection) {
        return makeError(connection.error());
    }
    SourceListQuery query;
    query.mainLoop = (*connection)->mainLoop();
    pa_threaded_mainloop_lock(query.mainLoop);
    awaitOperation(query.mainLoop,
                   pa_context_get_source_info_list((*connection)->context(), receiveListedSource, &query));
    pa_threaded_mainloop_unlock(query.mainLoop);
    // Tells a server without inputs, which gives an empty list, from a connection lost during the
    // question, which may have left the list incomplete.
    if (!(*connection)->isReady()) {
        return makeError((*connection)->lastError());
    }
    return query.sources;
}

QByteArray PulseAudioSourceCatalog::defaultSourceName()
{
    auto connection = readyConnection();
    if (!connection) {
        return {};
    }
    DefaultSourceQuery query;
    query.mainLoop = (*connection)->mainLoop();
    pa_threaded_mainloop_lock(query.mainLoop);
    awaitOperation(query.mainLoop,
                   pa_context_get_server_info((*connection)->context(), receiveServerInfo, &query));
    pa_threaded_mainloop_unlock(query.mainLoop);
    return query.name;
}

Result<PulseConnection*, QString> PulseAudioSourceCatalog::readyConnection()
{
    if (m_connection && m_connection->isReady()) {
        return m_connection.get();
    }
    // The dropped connection goes first, so a failed attempt leaves none kept and the next call
    // tries again.
    m_connection.reset();
    auto connection = std::make_unique<PulseConnection>();
    if (auto connected = connection->connect("Kestro"); !connected) {
        return makeError(connected.error());
    }
    m_connection = std::move(connection);
    return m_connection.get();
}
