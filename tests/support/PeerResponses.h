#pragma once

#include "ScriptedResponse.h"

#include <QString>

// The answers the in-memory resource peers share: errors as {"error": code}, and the identifier
// an item route names (the path after the collection, as the server decoded it).
class PeerResponses
{
public:
    static ScriptedResponse error(int status, const QString& code);
    static ScriptedResponse notFound() { return error(404, QStringLiteral("not_found")); }
    static ScriptedResponse invalidBody() { return error(400, QStringLiteral("invalid_body")); }
    static ScriptedResponse noContent() { return ScriptedResponse::raw(204, {}, {}); }

    static QString itemId(const QString& path, const QString& collection);
};
