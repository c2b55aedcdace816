/*
 * Builds the voice command, dictionary and style group stores for one account and bundles them
 * with an icon resolver and the standard application folders. The API clients share one REST
 * client, and tokens are obtained through copies of a single closure.
 */
#include "App/MyStyleStoresFactory.h"

#include "Core/Protocols/AccessTokenProviding.h"
#include "Features/MyStyle/AppStyles/AppIconResolver.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Platform/DesktopEntryIndex.h"
#include "Services/AppStyles/AppStylesAPIClient.h"
#include "Services/Dictionary/DictionaryAPIClient.h"

// Ownership of the stores goes to the caller through the result. `tokens` stays the caller's and
// is captured by reference, so it has to outlive the stores that were given the closure.
std::unique_ptr<MyStyleStores> MyStyleStoresFactory::make(AccessTokenProviding& tokens,
                                                          const RestClient& rest, LocalStore& store,
                                                          AppStyleIndex& styleIndex,
                                                          const DesktopEntryIndex& desktopEntries)
{
    // One token closure, asking the account for a valid token on every call.
    AccessTokenProvider token = [&tokens] { return tokens.validAccessToken(); };
    auto commands =
        std::make_unique<VoiceCommandsViewModel>(token, CommandsAPIClient(rest), VoiceCommandCache(store));
    auto dictionary = std::make_unique<DictionaryStore>(std::make_unique<DictionaryAPIClient>(rest, token));
    // The style index is passed by pointer and stays owned by the caller; the API client is handed
    // over to the store.
    auto appStyles =
        std::make_unique<AppStylesStore>(std::make_unique<AppStylesAPIClient>(rest, token), &styleIndex);
    return std::make_unique<MyStyleStores>(std::move(commands), std::move(dictionary), std::move(appStyles),
                                           std::make_unique<AppIconResolver>(desktopEntries),
                                           DesktopEntryIndex::standardApplicationFolders());
}
