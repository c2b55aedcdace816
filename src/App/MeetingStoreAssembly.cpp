/*
 * Gathers what the meeting store needs into one collaborators struct, creates the store from it
 * and then hooks the store into the session. Most services go in as pointers, while capture
 * devices, upload queues and the pending shared token go in as closures that the store can call
 * when it needs them. The store must exist before the recording window, sign-out work, meetings
 * and starter can be attached, and loading begins only once all of these are in place.
 */
#include "App/MeetingStoreAssembly.h"

#include "App/AppURLRouter.h"
#include "App/SecretaryStoreMeetings.h"
#include "App/SecretaryStoreSignOutWork.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Platform/Modules/OnDemand.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/QtNetworkPathSource.h"
#include "Services/Secretary/SecretaryAPIClient.h"

// The returned pointer doesn't pass ownership to the caller. `tokens` is captured by reference in
// closures handed to the store, so it must outlive the store.
SecretaryStore* MeetingStoreAssembly::install(MainWindowSession& session, AccessTokenProviding& tokens,
                                              Process process)
{
    // One token closure, asking the account for a valid token on every call.
    AccessTokenProvider token = [&tokens] { return tokens.validAccessToken(); };
    MeetingPlatform& platform = process.meeting;

    SecretaryStore::Collaborators c;
    c.provider = std::make_shared<SecretaryAPIClient>(process.rest, token);
    c.getToken = token;
    // Every uploaded audio or video file goes into the media cache, so the meeting plays offline.
    c.makeUploadQueue = [apiBaseURL = process.rest.baseURL(), token,
                         cache = platform.mediaCache](UploadMeter::Handler onProgress) {
        return std::make_unique<MeetingUploadQueue>(apiBaseURL, token, std::move(onProgress), cache);
    };
    // The closures capture the module's own address rather than `process`, which is a by-value
    // parameter and gone once install returns. Each call makes a new device.
    c.capture.makeMicrophone = [pulse = &platform.pulse] {
        return std::make_unique<OnDemandAudioInputDevice>(*pulse, PulseAudioInputDevice::kDefaultSource,
                                                          "Meeting microphone");
    };
    c.capture.makeSystemAudio = [pulse = &platform.pulse] {
        return std::make_unique<OnDemandAudioInputDevice>(*pulse, PulseAudioInputDevice::kDefaultMonitor,
                                                          "Meeting system audio");
    };
    c.capture.files = &platform.audioFiles;
    c.capture.picker = &platform.screenPicker;
    c.capture.screens = &platform.screens;
    c.capture.encoders = &platform.videoEncoders;
    c.capture.wsBaseURL = platform.wsBaseURL;
    c.indicator = &process.indicator;
    c.notifier = &platform.notifier;
    c.clipboard = &process.clipboard;
    c.sleepMonitor = &platform.sleepMonitor;
    c.notifications = &process.notifications;
    c.networkPath = std::make_unique<QtNetworkPathSource>();
    c.takePendingSharedToken = [&router = platform.router] { return router.takePendingSharedToken(); };
    c.mediaCache = platform.mediaCache;
    c.memory = platform.memory;

    // The collaborators are moved into the store, so each of them has to be set above this line.
    auto* store = new SecretaryStore(std::move(c), &session);
    platform.recordingWindow.follow(store);
    session.addBoundWork(store, new SecretaryStoreSignOutWork(*store));
    session.setMeetings(new SecretaryStoreMeetings(*store, store));
    session.setSecretary(store);
    // Should the session call the starter after the store is destroyed, the weak pointer turns the
    // call into a no-op.
    QPointer<SecretaryStore> weak(store);
    session.setMeetingStarter([weak] {
        if (weak) {
            weak->startRecording();
        }
    });
    // Loading also takes up the recordings an earlier run left waiting for upload.
    store->loadIfNeeded();
    return store;
}
