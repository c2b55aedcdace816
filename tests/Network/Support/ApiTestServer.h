#pragma once

#include "Services/Network/RestClient.h"
#include "TestServer.h"

#include <QString>

#include <functional>

// The one TestServer of a test process, started on first use. The application's endpoint
// settings (read once per process) are pointed at it before any client reads them, so the
// clients address it exactly as they address the real server. Tests script their routes on it
// and clear the recorded requests in their set-up.
class ApiTestServer
{
public:
    static TestServer& instance();
    // The server's base address; also what AppEnvironment::apiBaseURL() gives.
    static QString baseUrl();
    // A REST client addressing the server through the test process's HTTP session.
    static RestClient restClient();
};

// Runs the event loop until the predicate holds or the generous ceiling passes.
bool waitUntil(const std::function<bool()>& predicate, int ceilingMs = 10000);
