#pragma once

#include "RecordedRequest.h"
#include "TestServer.h"

#include <memory>

// Routes of an in-memory resource collection, each behind the bearer check:
//   GET <collection>, POST <collection>, PUT <collection>/<id>, DELETE <collection>/<id>
// answered by the peer's list(), create(), update() and remove(), unless the peer's failures()
// script another answer for the request. The routes share the peer.
template <typename Peer>
void installCollectionRoutes(TestServer& server, const QString& collection, const std::shared_ptr<Peer>& peer)
{
    const auto bearer = TestServer::Access::BearerRequired;
    const QString item = collection + QLatin1Char('/');
    server.route(
        "GET", collection,
        [peer](const RecordedRequest& r) {
            auto failure = peer->failures().take(r);
            return failure ? *failure : peer->list();
        },
        bearer);
    server.route(
        "POST", collection,
        [peer](const RecordedRequest& r) {
            auto failure = peer->failures().take(r);
            return failure ? *failure : peer->create(r);
        },
        bearer);
    server.routePrefix(
        "PUT", item,
        [peer](const RecordedRequest& r) {
            auto failure = peer->failures().take(r);
            return failure ? *failure : peer->update(r);
        },
        bearer);
    server.routePrefix(
        "DELETE", item,
        [peer](const RecordedRequest& r) {
            auto failure = peer->failures().take(r);
            return failure ? *failure : peer->remove(r);
        },
        bearer);
}
