#pragma once

#include <QString>

#include <mutex>

// A module of the application's own, a shared library in the helpers folder
// (InstallLayout::helpersDir()), loaded the first time one of its implementations is used: the
// libraries behind it (FFmpeg's, Tesseract's) load with it then instead of with the program, so
// the start pays for none of them. A module exports one C function, kestro_module_entry(), that
// answers its table of makers. Loading is done once, from any thread; a module that cannot be
// loaded is logged once and stays unavailable, and it is never unloaded.
class PlatformModule
{
public:
    static constexpr auto kEntrySymbol = "kestro_module_entry";

    // `name` is the module's file name without its folder and suffix ("kestro-ffmpeg"), looked for
    // in the helpers folder of the tree the program runs from, or in `folder`.
    explicit PlatformModule(QString name);
    PlatformModule(QString name, QString folder);

    // The module's table, nothing when it cannot be loaded.
    template <typename Entry>
    const Entry* entry()
    {
        return static_cast<const Entry*>(load());
    }

    // Where the module is looked for.
    QString path() const;

private:
    const void* load();

    QString m_name;
    QString m_folder;
    std::once_flag m_loaded;
    const void* m_entry = nullptr;
};
