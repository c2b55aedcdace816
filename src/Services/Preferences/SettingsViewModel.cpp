/*
 * Loads the preferences into fields in the constructor, then publishes each change through a
 * property's own signal followed by the general changed(). The plain setters touch memory only;
 * the operations that persist write their keys and then sync the user defaults. Setup and bubble
 * values are saved by separate operations, so saving one group leaves pending edits of the other
 * unwritten. Launch at login is asked of its service, and the dock icon setting goes through
 * DockVisibilityService, so neither has a key here.
 */
#include "Services/Preferences/SettingsViewModel.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/DockVisibilityService.h"
#include "Core/Protocols/LaunchAtLoginControlling.h"
#include "Platform/UserDefaults.h"
#include "Services/Preferences/InterfaceLanguage.h"
#include "Services/Preferences/TranscriptionLanguage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace Keys {
// These literals are the names under which values are stored: changing one makes existing values
// unreachable, and the setting reads as its default.
const QString isSetupComplete = QStringLiteral("isSetupComplete");
const QString pushToTalkKeyCode = QStringLiteral("pushToTalkKeyCode");
const QString pushToTalkUsesFlagsChanged = QStringLiteral("pushToTalkUsesFlagsChanged");
const QString smartModeEnabled = QStringLiteral("smartModeEnabled");
const QString transcriptionLanguageID = QStringLiteral("transcriptionLanguageID");
const QString appInterfaceLanguageID = QStringLiteral("appInterfaceLanguageID");
const QString bubbleMode = QStringLiteral("bubbleMode");
const QString bubbleAllowedBundleIDs = QStringLiteral("bubbleAllowedBundleIDs");
const QString bubbleCustomAppPaths = QStringLiteral("bubbleCustomAppPaths");
const QString bubbleAppsConfigured = QStringLiteral("bubbleAppsConfigured");
} // namespace Keys

// A stored key code counts only as a whole number that fits the 16-bit code; anything else
// (text, a fraction, a value out of range) reads as unset.
std::optional<quint16> keyCode(const UserDefaults& defaults)
{
    const auto number = defaults.doubleValue(Keys::pushToTalkKeyCode);
    // NaN fails the first comparison because it never equals itself, and infinity fails the upper
    // bound. So 57 and 65535 pass, while 57.5, -1 and 65536 do not.
    if (!number || std::trunc(*number) != *number || *number < 0 ||
        *number > std::numeric_limits<quint16>::max()) {
        return std::nullopt;
    }
    // Converting is well defined only after the range check above; an out-of-range double would be
    // undefined behaviour.
    return static_cast<quint16>(*number);
}

} // namespace

SettingsViewModel::SettingsViewModel(UserDefaults& defaults, LaunchAtLoginControlling& launchAtLogin,
                                     QObject* parent)
    : QObject(parent), m_defaults(defaults), m_launchAtLoginService(launchAtLogin)
{
    load();
}

// Assigns the fields directly, without signals: it runs inside the constructor, before anyone can
// have connected.
void SettingsViewModel::load()
{
    m_currentScreen = m_defaults.boolValue(Keys::isSetupComplete, false) ? AppScreen::main : AppScreen::setup;
    // Only an unset or rejected code takes the default; a stored 0 is a valid code and is kept.
    m_pushToTalkKeyCode = keyCode(m_defaults).value_or(kDefaultPushToTalkKeyCode);
    m_pushToTalkUsesFlagsChanged = m_defaults.boolValue(Keys::pushToTalkUsesFlagsChanged, false);
    m_smartModeEnabled = m_defaults.boolValue(Keys::smartModeEnabled, true);
    m_transcriptionLanguageID =
        m_defaults.stringValue(Keys::transcriptionLanguageID, TranscriptionLanguage::automatic().id);
    m_appInterfaceLanguageID =
        m_defaults.stringValue(Keys::appInterfaceLanguageID, InterfaceLanguage::system().id);
    // Taken from the service rather than the defaults, so a change made outside the application
    // shows up at the next start.
    m_launchAtLogin = m_launchAtLoginService.isEnabled();
    m_showDockIcon = DockVisibilityService::isEnabled(m_defaults);
    // An unrecognised text, such as "Everywhere" with a capital, falls back to the chosen
    // applications only.
    m_bubbleMode = bubbleModeFromRawValue(m_defaults.stringValue(Keys::bubbleMode, QString()))
                       .value_or(BubbleMode::selectedApps);
    const QStringList allowed =
        m_defaults.stringListValue(Keys::bubbleAllowedBundleIDs).value_or(QStringList());
    // The set drops duplicates and order; saveBubbleSettings() sorts when writing back.
    m_bubbleAllowedBundleIDs = QSet<QString>(allowed.begin(), allowed.end());
    m_bubbleCustomAppPaths = m_defaults.stringListValue(Keys::bubbleCustomAppPaths).value_or(QStringList());
    m_bubbleAppsConfigured = m_defaults.boolValue(Keys::bubbleAppsConfigured, false);
}

QLocale SettingsViewModel::currentLocale() const
{
    // The "system" id is a marker, not a locale name, so it must be caught before QLocale parses
    // the id.
    if (m_appInterfaceLanguageID == InterfaceLanguage::system().id) {
        return QLocale::system();
    }
    return QLocale(m_appInterfaceLanguageID);
}

bool SettingsViewModel::launchAtLoginRequiresApproval() const
{
    // Asked afresh on each call, not cached, since approval can change outside the application.
    return m_launchAtLoginService.requiresApproval();
}

void SettingsViewModel::completeSetup()
{
    // Persists the values the setters only held in memory. The interface language is absent
    // because setInterfaceLanguage() has already written it.
    m_defaults.setValue(Keys::isSetupComplete, true);
    // keyCode() reads this back as a double and checks its range again.
    m_defaults.setValue(Keys::pushToTalkKeyCode, static_cast<int>(m_pushToTalkKeyCode));
    m_defaults.setValue(Keys::pushToTalkUsesFlagsChanged, m_pushToTalkUsesFlagsChanged);
    m_defaults.setValue(Keys::smartModeEnabled, m_smartModeEnabled);
    m_defaults.setValue(Keys::transcriptionLanguageID, m_transcriptionLanguageID);
    m_defaults.sync();
    // Shown last, so whoever reacts to the screen change finds the setup already stored.
    setCurrentScreen(AppScreen::main);
}

void SettingsViewModel::resetSetup()
{
    // Only the flag is cleared: the key, smart mode and language remain in memory and in storage,
    // so a repeated setup starts from them.
    m_defaults.setValue(Keys::isSetupComplete, false);
    m_defaults.sync();
    setCurrentScreen(AppScreen::setup);
}

void SettingsViewModel::setInterfaceLanguage(const QString& id)
{
    // Handlers of the change signals run here, before the new id is stored, so they should read
    // the property and not the defaults.
    setAppInterfaceLanguageID(id);
    m_defaults.setValue(Keys::appInterfaceLanguageID, id);
    m_defaults.sync();
}

void SettingsViewModel::setLaunchAtLogin(bool enabled)
{
    m_launchAtLoginService.setEnabled(enabled);
    // Reads the state back instead of trusting the request: if enabling is refused, the field
    // stays false and the switch can return to off.
    assignAndEmit(this, m_launchAtLogin, m_launchAtLoginService.isEnabled(),
                  &SettingsViewModel::launchAtLoginChanged);
    // Sent even when the state did not change, so a view that already flipped its switch redraws.
    Q_EMIT changed();
}

void SettingsViewModel::setShowDockIcon(bool enabled)
{
    assignAndEmit(this, m_showDockIcon, enabled, &SettingsViewModel::showDockIconChanged);
    Q_EMIT changed();
    // The service owns the stored value; it is told after the signals, so their handlers still
    // find the old setting there.
    DockVisibilityService::setEnabled(m_defaults, enabled);
    m_defaults.sync();
}

void SettingsViewModel::saveBubbleSettings()
{
    QStringList allowed(m_bubbleAllowedBundleIDs.begin(), m_bubbleAllowedBundleIDs.end());
    // A QSet iterates in no dependable order; sorting keeps the stored list identical for the same
    // selection.
    std::sort(allowed.begin(), allowed.end());
    m_defaults.setValue(Keys::bubbleMode, bubbleModeRawValue(m_bubbleMode));
    m_defaults.setValue(Keys::bubbleAllowedBundleIDs, allowed);
    m_defaults.setValue(Keys::bubbleCustomAppPaths, m_bubbleCustomAppPaths);
    m_defaults.setValue(Keys::bubbleAppsConfigured, m_bubbleAppsConfigured);
    m_defaults.sync();
}

void SettingsViewModel::markBubbleAppsConfigured()
{
    // Writes just this flag, leaving unsaved edits to the mode and lists alone, and emits nothing:
    // the flag is not a published property.
    m_bubbleAppsConfigured = true;
    m_defaults.setValue(Keys::bubbleAppsConfigured, true);
    m_defaults.sync();
}

// Private, so the screen changes only together with the stored setup flag, through completeSetup()
// and resetSetup().
void SettingsViewModel::setCurrentScreen(AppScreen screen)
{
    assignAndEmit(this, m_currentScreen, screen, &SettingsViewModel::currentScreenChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setPushToTalkKeyCode(quint16 keyCode)
{
    assignAndEmit(this, m_pushToTalkKeyCode, keyCode, &SettingsViewModel::pushToTalkKeyCodeChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setPushToTalkUsesFlagsChanged(bool usesFlagsChanged)
{
    assignAndEmit(this, m_pushToTalkUsesFlagsChanged, usesFlagsChanged,
                  &SettingsViewModel::pushToTalkUsesFlagsChangedChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setSmartModeEnabled(bool enabled)
{
    assignAndEmit(this, m_smartModeEnabled, enabled, &SettingsViewModel::smartModeEnabledChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setTranscriptionLanguageID(const QString& id)
{
    assignAndEmit(this, m_transcriptionLanguageID, id, &SettingsViewModel::transcriptionLanguageIDChanged);
    Q_EMIT changed();
}

// Private because it changes memory only; callers go through setInterfaceLanguage(), which also
// stores the id.
void SettingsViewModel::setAppInterfaceLanguageID(const QString& id)
{
    assignAndEmit(this, m_appInterfaceLanguageID, id, &SettingsViewModel::appInterfaceLanguageIDChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setBubbleMode(BubbleMode mode)
{
    assignAndEmit(this, m_bubbleMode, mode, &SettingsViewModel::bubbleModeChanged);
    Q_EMIT changed();
}

// Replaces the whole set; to add or remove one application, pass a modified copy of the current
// set.
void SettingsViewModel::setBubbleAllowedBundleIDs(const QSet<QString>& ids)
{
    assignAndEmit(this, m_bubbleAllowedBundleIDs, ids, &SettingsViewModel::bubbleAllowedBundleIDsChanged);
    Q_EMIT changed();
}

void SettingsViewModel::setBubbleCustomAppPaths(const QStringList& paths)
{
    assignAndEmit(this, m_bubbleCustomAppPaths, paths, &SettingsViewModel::bubbleCustomAppPathsChanged);
    Q_EMIT changed();
}
