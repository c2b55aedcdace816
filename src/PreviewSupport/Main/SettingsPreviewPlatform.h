#pragma once

#include "Features/Settings/SettingsSheetContext.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "PreviewSupport/Main/PreviewMicrophoneProbe.h"
#include "PreviewSupport/Main/PreviewPackageVersions.h"
#include "Services/System/DictationPermissions.h"
#include "Services/Update/UpdateChecker.h"

class UserDefaults;

// What the settings sheet needs beyond the preferences, for previews and tests: an update checker
// over a package manager that offers nothing newer, permission checks over scriptable probes (an
// X11 session with the microphone there and the accessibility bus off), a fixed list of installed
// applications and a picker that is always cancelled.
class SettingsPreviewPlatform
{
public:
    explicit SettingsPreviewPlatform(UserDefaults& defaults);

    // The applications the sample scan finds: the first eight of the catalogue.
    static std::vector<BubbleAppsRegistry::Resolved> sampleApps();

    SettingsSheetContext context(SettingsViewModel& settings);

    UpdateChecker& updates() { return m_updates; }
    PreviewMicrophoneProbe& microphone() { return m_microphone; }
    FakeSessionProbe& session() { return m_session; }
    FakeAccessibilityBus& accessibilityBus() { return m_bus; }
    DictationPermissions& permissions() { return m_permissions; }

private:
    PreviewPackageVersions m_packageVersions;
    UpdateChecker m_updates;
    PreviewMicrophoneProbe m_microphone;
    FakeSessionProbe m_session;
    FakeAccessibilityBus m_bus;
    DictationPermissions m_permissions;
};
