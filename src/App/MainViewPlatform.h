#pragma once

#include <QString>

#include <functional>

class AppStyleIndex;
class AudioPartsPlayerFactory;
class ScreenVideoPlayerFactory;
class Clipboard;
class MediaComposer;
class DesktopEntryIndex;
class DictationPermissions;
struct MeetingPlatform;
class NotificationCenter;
class OnboardingHandsOnSteps;
class QWidget;
class QNetworkAccessManager;
class RestClient;
class ServerStatusMonitor;
class ShortcutBinding;
class UrlOpener;

// What the main view takes from the desktop beyond the content root: the clipboard (a copied
// dictation), the URL opener (the sign-in screen's links, the account page), the network and the
// in-process notifications (a shared meeting link), the server status monitor (the banner), the REST
// API and the identity server's address (the account page), the permission checks (the settings),
// the style index the style groups rebuild, the installed applications (their icons) and the
// meeting store's desktop. Every one outlives the root scenes.
struct MainViewPlatform
{
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    QNetworkAccessManager& network;
    NotificationCenter& notifications;
    ServerStatusMonitor& serverStatus;
    const RestClient& rest;
    QString authIssuerURL;
    DictationPermissions& permissions;
    AppStyleIndex& appStyles;
    const DesktopEntryIndex& desktopEntries;
    // The meeting store's desktop; without it (tests of the scenes) the main view records no meetings.
    MeetingPlatform* meeting = nullptr;
    // Plays a meeting's audio on its page; without it (tests of the scenes) the page shows no player.
    AudioPartsPlayerFactory* meetingAudio = nullptr;
    ScreenVideoPlayerFactory* meetingVideos = nullptr;
    // Joins a meeting's media into one file for its page's downloads; without it (tests of the
    // scenes) the page offers no downloads.
    const MediaComposer* meetingComposer = nullptr;
    // The first-run wizard's microphone, key and trial steps; without them the wizard passes over
    // those steps.
    OnboardingHandsOnSteps* onboardingSteps = nullptr;
    // The desktop's binding of the global keys, asked for by the wizard's key step and the settings;
    // none where the session needs no binding.
    ShortcutBinding* shortcutBinding = nullptr;
    // The settings sheet's agent tab, made anew at each selection; without it the tab is not listed.
    std::function<QWidget*()> agentTab;
};
