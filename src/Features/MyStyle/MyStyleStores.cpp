/*
 * Takes ownership of the four objects behind the screen and hands them out by reference; the
 * accessors dereference without a check, so the pointers passed in must not be null.
 */
#include "Features/MyStyle/MyStyleStores.h"

#include "Features/MyStyle/AppStyles/AppIconResolver.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"

MyStyleStores::MyStyleStores(std::unique_ptr<VoiceCommandsViewModel> commands,
                             std::unique_ptr<DictionaryStore> dictionary,
                             std::unique_ptr<AppStylesStore> appStyles,
                             std::unique_ptr<AppIconResolver> icons, QStringList applicationFolders)
    : m_commands(std::move(commands)), m_dictionary(std::move(dictionary)), m_appStyles(std::move(appStyles)),
      m_icons(std::move(icons)), m_applicationFolders(std::move(applicationFolders))
{}

// Defined here, where the owned types are complete: the header only forward-declares them, and
// unique_ptr cannot delete an incomplete type.
MyStyleStores::~MyStyleStores() = default;
