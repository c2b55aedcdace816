#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QString>

class TestServer;

// The application server's account endpoints every client uses after signing in:
// POST /api/users/sync, GET /api/users/me and PATCH /api/users/me. All of them require a bearer
// token the test server accepts and answer the profile as {"data": {"name": ...}}. The profile
// name is the server's own: the first sync adopts the name the client reports, later syncs keep
// the stored one, and PATCH replaces it.
class AccountPeer
{
public:
    explicit AccountPeer(TestServer& server);

    QString name() const { return m_name; }
    // Makes the server's profile name differ from the name in the identity token.
    void setName(const QString& name) { m_name = name; }

private:
    ScriptedResponse sync(const RecordedRequest& request);
    ScriptedResponse profile() const;
    ScriptedResponse updateName(const RecordedRequest& request);

    QString m_name;
};
