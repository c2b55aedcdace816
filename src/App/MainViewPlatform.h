#pragma once

class Clipboard;
class NotificationCenter;
class QNetworkAccessManager;
class UrlOpener;

// What the main view takes from the desktop beyond the content root: the clipboard (a copied
// dictation), the URL opener (the sign-in screen's links, the account page), the network and the
// in-process notifications (a shared meeting link). Every one outlives the root scenes.
struct MainViewPlatform
{
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    QNetworkAccessManager& network;
    NotificationCenter& notifications;
};
