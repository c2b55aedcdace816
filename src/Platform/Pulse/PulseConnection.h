#pragma once

#include "Core/Base/Result.h"

#include <QString>

struct pa_context;
struct pa_threaded_mainloop;

// One client connection to the PulseAudio server with its own threaded main loop. Everything that
// touches the context runs either on the loop's thread (callbacks) or with the loop locked
// (MainLoopLock). The connection is closed and the thread ended by the destructor.
class PulseConnection
{
public:
    PulseConnection() = default;
    ~PulseConnection();

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts the loop and connects to the default server; returns once the context is ready or
    // has failed.
    Result<void, QString> connect(const char* clientName);

    // Whether the context is (still) connected; false once the server has gone away.
    bool isReady() const;

    pa_context* context() const { return m_context; }
    pa_threaded_mainloop* mainLoop() const { return m_mainLoop; }

    // The description of the context's last error.
    QString lastError() const;

private:
    pa_threaded_mainloop* m_mainLoop = nullptr;
    pa_context* m_context = nullptr;
};
