#pragma once

#include "PreviewSupport/Main/MockSecretaryProvider.h"

#include <memory>

class Clipboard;
class QObject;
class SecretaryStore;

// A meeting store for previews and tests: in mock mode (no token source, no upload queue, no
// live session; while it records it unfolds the scripted live transcript) over a fresh in-memory
// secretary with the sample meetings. Share links are copied to the clipboard when one is given.
class SecretaryPreviewStore
{
public:
    SecretaryPreviewStore() = delete;

    static std::unique_ptr<SecretaryStore> make(const MockSecretaryProvider::Pauses& pauses,
                                                Clipboard* clipboard = nullptr, QObject* parent = nullptr);
};
