#pragma once

#include "Models/AppScreen.h"
#include "Services/Preferences/BubbleMode.h"

#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>

class LaunchAtLoginControlling;
class UserDefaults;

// The application-wide preferences: setup state, push-to-talk key, smart mode, recognition and
// interface languages, launch at login, taskbar presence and the recording indicator.
//
// Every key is read once, at creation; a stored value of the wrong kind reads as that key's
// default. From then on the values in memory are the truth: assigning a property publishes it at
// once but writes nothing, and only the operations below write to the user defaults. Launch at
// login and the taskbar presence are not kept here: they mirror their services. Main thread only.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppScreen currentScreen READ currentScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(quint16 pushToTalkKeyCode READ pushToTalkKeyCode WRITE setPushToTalkKeyCode NOTIFY
                   pushToTalkKeyCodeChanged)
    Q_PROPERTY(bool pushToTalkUsesFlagsChanged READ pushToTalkUsesFlagsChanged WRITE
                   setPushToTalkUsesFlagsChanged NOTIFY pushToTalkUsesFlagsChangedChanged)
    Q_PROPERTY(
        bool smartModeEnabled READ smartModeEnabled WRITE setSmartModeEnabled NOTIFY smartModeEnabledChanged)
    Q_PROPERTY(QString transcriptionLanguageID READ transcriptionLanguageID WRITE setTranscriptionLanguageID
                   NOTIFY transcriptionLanguageIDChanged)
    Q_PROPERTY(
        QString appInterfaceLanguageID READ appInterfaceLanguageID NOTIFY appInterfaceLanguageIDChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showDockIcon READ showDockIcon NOTIFY showDockIconChanged)
    Q_PROPERTY(BubbleMode bubbleMode READ bubbleMode WRITE setBubbleMode NOTIFY bubbleModeChanged)
    Q_PROPERTY(QSet<QString> bubbleAllowedBundleIDs READ bubbleAllowedBundleIDs WRITE
                   setBubbleAllowedBundleIDs NOTIFY bubbleAllowedBundleIDsChanged)
    Q_PROPERTY(QStringList bubbleCustomAppPaths READ bubbleCustomAppPaths WRITE setBubbleCustomAppPaths NOTIFY
                   bubbleCustomAppPathsChanged)

public:
    // The Linux (evdev) key code of the space bar, the push-to-talk key until the user picks one.
    static constexpr quint16 kDefaultPushToTalkKeyCode = 57;

    SettingsViewModel(UserDefaults& defaults, LaunchAtLoginControlling& launchAtLogin,
                      QObject* parent = nullptr);

    AppScreen currentScreen() const { return m_currentScreen; }
    quint16 pushToTalkKeyCode() const { return m_pushToTalkKeyCode; }
    bool pushToTalkUsesFlagsChanged() const { return m_pushToTalkUsesFlagsChanged; }
    bool smartModeEnabled() const { return m_smartModeEnabled; }
    QString transcriptionLanguageID() const { return m_transcriptionLanguageID; }
    QString appInterfaceLanguageID() const { return m_appInterfaceLanguageID; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool showDockIcon() const { return m_showDockIcon; }
    BubbleMode bubbleMode() const { return m_bubbleMode; }
    QSet<QString> bubbleAllowedBundleIDs() const { return m_bubbleAllowedBundleIDs; }
    QStringList bubbleCustomAppPaths() const { return m_bubbleCustomAppPaths; }
    bool bubbleAppsConfigured() const { return m_bubbleAppsConfigured; }

    // Published but not written: completeSetup() or saveBubbleSettings() persists them.
    void setPushToTalkKeyCode(quint16 keyCode);
    void setPushToTalkUsesFlagsChanged(bool usesFlagsChanged);
    void setSmartModeEnabled(bool enabled);
    void setTranscriptionLanguageID(const QString& id);
    void setBubbleMode(BubbleMode mode);
    void setBubbleAllowedBundleIDs(const QSet<QString>& ids);
    void setBubbleCustomAppPaths(const QStringList& paths);

    bool bubbleEnabled() const { return m_bubbleMode != BubbleMode::disabled; }
    QLocale currentLocale() const;
    bool launchAtLoginRequiresApproval() const;

    // Stores the setup as complete with the push-to-talk key, smart mode and recognition
    // language, and shows the main content.
    void completeSetup();
    // Stores the setup as incomplete and shows the first-run setup; other values stay.
    void resetSetup();
    void setInterfaceLanguage(const QString& id);
    // Publishes the login item's actual state afterwards, also when the system refused.
    void setLaunchAtLogin(bool enabled);
    void setShowDockIcon(bool enabled);
    void saveBubbleSettings();
    void markBubbleAppsConfigured();

Q_SIGNALS:
    // Emitted after every change of any published value, for views that redraw as a whole.
    void changed();

    void currentScreenChanged(AppScreen screen);
    void pushToTalkKeyCodeChanged(quint16 keyCode);
    void pushToTalkUsesFlagsChangedChanged(bool usesFlagsChanged);
    void smartModeEnabledChanged(bool enabled);
    void transcriptionLanguageIDChanged(const QString& id);
    void appInterfaceLanguageIDChanged(const QString& id);
    void launchAtLoginChanged(bool enabled);
    void showDockIconChanged(bool enabled);
    void bubbleModeChanged(BubbleMode mode);
    void bubbleAllowedBundleIDsChanged(const QSet<QString>& ids);
    void bubbleCustomAppPathsChanged(const QStringList& paths);

private:
    void load();
    void setCurrentScreen(AppScreen screen);
    void setAppInterfaceLanguageID(const QString& id);

    UserDefaults& m_defaults;
    LaunchAtLoginControlling& m_launchAtLoginService;

    AppScreen m_currentScreen = AppScreen::setup;
    quint16 m_pushToTalkKeyCode = kDefaultPushToTalkKeyCode;
    bool m_pushToTalkUsesFlagsChanged = false;
    bool m_smartModeEnabled = true;
    QString m_transcriptionLanguageID;
    QString m_appInterfaceLanguageID;
    bool m_launchAtLogin = false;
    bool m_showDockIcon = true;
    BubbleMode m_bubbleMode = BubbleMode::selectedApps;
    QSet<QString> m_bubbleAllowedBundleIDs;
    QStringList m_bubbleCustomAppPaths;
    bool m_bubbleAppsConfigured = false;
};
