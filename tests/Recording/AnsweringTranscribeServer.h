#pragma once

#include "DemoAccount.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QString>

// The local test server's transcription endpoint as the dictations on a real microphone meet it:
// one token accepted, and `text` sent once a chunk that held speech has arrived.
struct AnsweringTranscribeServer
{
    bool start(const QString& token, const QString& text)
    {
        if (!server.start().has_value()) {
            return false;
        }
        server.acceptToken(token);
        TranscribePeer::Script script;
        script.speechLevel = DemoAccount::kSpeechLevel;
        script.transcriptsAfterChunks = {{1, text}};
        peer.setScript(script);
        return true;
    }

    TestServer server;
    TranscribePeer peer{server};
};
