#pragma once

#include "App/MeetingPlatform.h"

class AccessTokenProviding;
class Clipboard;
class MainWindowSession;
class MeetingIndicator;
class NotificationCenter;
class RestClient;
class SecretaryStore;

// Builds the meeting store of one signed-in main view and plugs it into the process: the meeting
// service client and the upload queue over the account's token, the desktop's microphone, system
// audio and screen, the overlay's meeting mode and start control, the recording window, the
// network state, and the session's sign-out (which finishes a live recording first). The store
// belongs to the session and goes with it.
class MeetingStoreAssembly
{
public:
    struct Process
    {
        MeetingPlatform& meeting;
        MeetingIndicator& indicator;
        NotificationCenter& notifications;
        Clipboard& clipboard;
        const RestClient& rest;
    };

    static SecretaryStore* install(MainWindowSession& session, AccessTokenProviding& tokens, Process process);
};
