#pragma once

#include "Core/NotificationCenter.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The meetings screens' tests: a signed-in meeting store over the local test server's meeting
// service (`m_peer`), with a data folder and desktop collaborators of its own.
class MeetingStoreFixture : public ::testing::Test
{
protected:
    MeetingStoreFixture();

    // With `uploads` the store runs an upload queue over the same server.
    std::unique_ptr<SecretaryStore> makeStore(bool uploads = false);
    // A stopped recording waiting in its folder for upload: its manifest and a small audio file.
    static void leaveRecording(const QString& id, const QString& title);

    QTemporaryDir m_home;
    std::shared_ptr<SecretaryPeer> m_peer;
    FakeClipboard m_clipboard;
    FakeDesktopNotifier m_notifier;
    FakeSleepMonitor m_sleep;
    NotificationCenter m_notifications;
};
