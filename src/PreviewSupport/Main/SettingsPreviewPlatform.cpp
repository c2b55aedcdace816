#include "PreviewSupport/Main/SettingsPreviewPlatform.h"

namespace {

constexpr std::size_t kSampleApps = 8;

SessionCapabilities x11Session()
{
    SessionCapabilities capabilities;
    capabilities.sessionType = SessionCapabilities::SessionType::X11;
    capabilities.x11Display = true;
    capabilities.xTest = true;
    capabilities.xInput2 = true;
    return capabilities;
}

} // namespace

SettingsPreviewPlatform::SettingsPreviewPlatform(UserDefaults& defaults)
    : m_updates(defaults, m_packageVersions, false), m_permissions(m_microphone, m_session, m_bus)
{
    // Runs after all members are built, so m_permissions was constructed while m_session still had
    // its default capabilities.
    m_session.capabilities = x11Session();
}

std::vector<BubbleAppsRegistry::Resolved> SettingsPreviewPlatform::sampleApps()
{
    std::vector<BubbleAppsRegistry::Resolved> apps;
    for (const KnownApp& known : BubbleAppsRegistry::knownApps()) {
        // Checked before the push, so the list stops at eight, and a shorter catalogue is simply
        // taken whole.
        if (apps.size() == kSampleApps) {
            break;
        }
        apps.push_back(
            {InstalledApp{known.identifier, known.displayName, QString(), false}, known.enabledByDefault});
    }
    return apps;
}

SettingsSheetContext SettingsPreviewPlatform::context(SettingsViewModel& settings)
{
    return SettingsSheetContext{
        settings,
        m_updates,
        m_permissions,
        QStringLiteral("1.0.0"),
        [] {},
        [] { return sampleApps(); },
        [](QWidget*) { return std::optional<QString>(); },
        {},
    };
}
