/*
 * Assembles the voice-command, dictionary and app-style stores, plus an icon resolver, into one
 * MyStyleStores object. The sample commands are first written through a VoiceCommandCache over the
 * caller's LocalStore, and the commands view model is then built with that cache. The dictionary
 * and style stores get mock providers that take the pause, while the commands view model gets the
 * caller's RestClient and a token function that yields nothing.
 */
#include "PreviewSupport/Main/MyStylePreviewStores.h"

#include "Features/MyStyle/AppStyles/AppIconResolver.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "PreviewSupport/Main/MockAppStylesProvider.h"
#include "PreviewSupport/Main/MockDictionaryProvider.h"

namespace {

QList<CommandRecord> sampleCommands()
{
    return {
        {QStringLiteral("p1"), QStringLiteral("list"), QStringLiteral("Оформить как список"),
         QStringLiteral("Преврати текст в маркированный список, по пункту на мысль"), true, 1},
        {QStringLiteral("p2"), QStringLiteral("english"), QStringLiteral("На английский"),
         QStringLiteral("Переведи текст на английский, сохранив тон"), true, 2},
        {QStringLiteral("p3"), QStringLiteral("letter"), QStringLiteral("Деловое письмо"),
         QStringLiteral("Оформи как письмо коллеге: приветствие, суть, подпись"), false, 3},
    };
}

QCoro::Task<std::optional<QString>> noToken()
{
    // The answer is an empty optional, not an empty string, and the coroutine awaits nothing
    // before giving it.
    co_return std::nullopt;
}

} // namespace

std::unique_ptr<MyStyleStores> MyStylePreviewStores::make(LocalStore& cache, const RestClient& rest,
                                                          const DesktopEntryIndex& desktopEntries,
                                                          std::chrono::milliseconds pause)
{
    VoiceCommandCache commandCache(cache);
    // The samples go in before the view model is built, so they are already in place when it first
    // reads the cache.
    commandCache.replaceCachedCommands(sampleCommands());
    auto commands = std::make_unique<VoiceCommandsViewModel>(&noToken, CommandsAPIClient(rest), commandCache);
    auto dictionary =
        std::make_unique<DictionaryStore>(std::make_unique<MockDictionaryProvider>(pause), true);
    auto appStyles =
        std::make_unique<AppStylesStore>(std::make_unique<MockAppStylesProvider>(pause), nullptr, true);
    return std::make_unique<MyStyleStores>(std::move(commands), std::move(dictionary), std::move(appStyles),
                                           std::make_unique<AppIconResolver>(desktopEntries), QStringList());
}
