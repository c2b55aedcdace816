#pragma once

#include <chrono>
#include <memory>

class DesktopEntryIndex;
class LocalStore;
class MyStyleStores;
class RestClient;

// The "Мой стиль" stores for previews: sample voice commands in the given cache (the preview has
// no account, so a load says there is no token), and in-memory style groups and dictionary whose
// calls answer after `pause`. The style groups rebuild no style index.
class MyStylePreviewStores
{
public:
    static std::unique_ptr<MyStyleStores> make(LocalStore& cache, const RestClient& rest,
                                               const DesktopEntryIndex& desktopEntries,
                                               std::chrono::milliseconds pause);
};
