/*
 * Puts a new MockSecretaryProvider, the mock flag and the caller's clipboard into a set of
 * collaborators and builds a SecretaryStore from it, leaving the other collaborators at their
 * defaults.
 */
#include "PreviewSupport/Main/SecretaryPreviewStore.h"

#include "Services/MeetingStore/SecretaryStore.h"

std::unique_ptr<SecretaryStore> SecretaryPreviewStore::make(const MockSecretaryProvider::Pauses& pauses,
                                                            Clipboard* clipboard, QObject* parent)
{
    SecretaryStore::Collaborators collaborators;
    collaborators.provider = std::make_shared<MockSecretaryProvider>(pauses);
    collaborators.isMock = true;
    collaborators.clipboard = clipboard;
    return std::make_unique<SecretaryStore>(std::move(collaborators), parent);
}
