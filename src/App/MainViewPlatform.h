#pragma once

class Clipboard;
class DictationPermissions;
class NotificationCenter;
class QNetworkAccessManager;
class ServerStatusMonitor;
class UrlOpener;

// What the main view takes from the desktop beyond the content root: the clipboard (a copied
// dictation), the URL opener (the sign-in screen's links, the account page), the network and the
// in-process notifications (a shared meeting link), the server status monitor (the banner) and the
// permission checks (the settings). Every one outlives the root scenes.
struct MainViewPlatform
{
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    QNetworkAccessManager& network;
    NotificationCenter& notifications;
    ServerStatusMonitor& serverStatus;
    DictationPermissions& permissions;
};
