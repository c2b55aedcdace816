#pragma once

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/ContentRootPlatform.h"
#include "CoordinatorHarness.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Fake/FakeTrayIcon.h"
#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/PlatformModule.h"
#include "Platform/X11/X11PointerPosition.h"
#include "Platform/X11/X11WindowFrameSource.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"

#include <QDateTime>

// The content root's platform over the coordinator harness's fake desktop, with a stored session
// that is still valid for an hour: a root made from it opens signed in.
class SignedInRootHarness : public CoordinatorHarness
{
public:
    SignedInRootHarness()
    {
        tokens.save(QString::fromLatin1(kToken), QStringLiteral("accessToken"));
        tokens.save(QStringLiteral("refresh"), QStringLiteral("refreshToken"));
        tokens.save(QString::number(QDateTime::currentSecsSinceEpoch() + 3600),
                    QStringLiteral("tokenExpiry"));
    }

    FakeInstanceBus bus;
    FakeInstanceChannel channel{bus};
    AppURLRouter router{notifications};
    AppDelegate delegate{channel, router, defaults, QStringLiteral("kestro")};
    FakeTrayIcon tray;
    FakeChildProcessLauncher processes;
    // The sound server's real module, as the application loads it.
    PlatformModule pulse{QStringLiteral("kestro-pulse")};
    // The X11 desktop the tests run in (Xvfb), as the application's desktop assembly hands it out there.
    ProcProcessTable processTable;
    X11ScreenCaptureSource screens;
    X11WindowFrameSource windowFrames;
    X11PointerPosition pointer;
    ContentRootPlatform rootPlatform{platform, notifications, secrets,  notifier,  microphone,
                                     pulse,    tray,          delegate, processes, processTable,
                                     screens,  windowFrames,  nullptr,  nullptr,   nullptr,
                                     nullptr,  &pointer,      true};
};
