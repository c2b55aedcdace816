#pragma once

#include <memory>

class AccessTokenProviding;
class AppStyleIndex;
class DesktopEntryIndex;
class LocalStore;
class MyStyleStores;
class RestClient;

// The "Мой стиль" stores of one signed-in main window, over the server's clients: the voice
// commands (mirrored into the local cache), the dictionary and the style groups (which rebuild the
// dictation road's style index), and the application icons of the installed .desktop entries.
class MyStyleStoresFactory
{
public:
    static std::unique_ptr<MyStyleStores> make(AccessTokenProviding& tokens, const RestClient& rest,
                                               LocalStore& store, AppStyleIndex& styleIndex,
                                               const DesktopEntryIndex& desktopEntries);
};
