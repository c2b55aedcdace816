#pragma once

#include <QStringList>

#include <memory>

class AppIconResolver;
class AppStylesStore;
class DictionaryStore;
class VoiceCommandsViewModel;

// What the "Мой стиль" screen works over for one signed-in main window: the voice commands, the
// dictionary and the style groups, the icons of applications and the folders the application
// picker reads. Made by the composition root (or a preview) and held by the window's session.
class MyStyleStores
{
public:
    MyStyleStores(std::unique_ptr<VoiceCommandsViewModel> commands,
                  std::unique_ptr<DictionaryStore> dictionary, std::unique_ptr<AppStylesStore> appStyles,
                  std::unique_ptr<AppIconResolver> icons, QStringList applicationFolders);
    ~MyStyleStores();

    VoiceCommandsViewModel& commands() { return *m_commands; }
    DictionaryStore& dictionary() { return *m_dictionary; }
    AppStylesStore& appStyles() { return *m_appStyles; }
    AppIconResolver& icons() { return *m_icons; }
    QStringList applicationFolders() const { return m_applicationFolders; }

private:
    std::unique_ptr<VoiceCommandsViewModel> m_commands;
    std::unique_ptr<DictionaryStore> m_dictionary;
    std::unique_ptr<AppStylesStore> m_appStyles;
    std::unique_ptr<AppIconResolver> m_icons;
    QStringList m_applicationFolders;
};
