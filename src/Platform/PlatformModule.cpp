/*
 * Builds the path of a shared library from folder, name and ".so", resolves one C function in it
 * and keeps the pointer that function returns; callers that arrive during the first load() wait
 * for it and share its outcome.
 */
#include "Platform/PlatformModule.h"

#include "Core/Base/LogCategory.h"
#include "Platform/InstallLayout.h"

#include <QLibrary>

KESTRO_LOGGING_CATEGORY(lcPlatformModule, "PlatformModule")

PlatformModule::PlatformModule(QString name)
    : PlatformModule(std::move(name), InstallLayout::current().helpersDir())
{}

PlatformModule::PlatformModule(QString name, QString folder)
    : m_name(std::move(name)), m_folder(std::move(folder))
{}

QString PlatformModule::path() const
{
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".so");
}

const void* PlatformModule::load()
{
    std::call_once(m_loaded, [this] {
        // Kept loaded for the rest of the process: its objects live as long as the program.
        auto* library = new QLibrary(path());
        using Entry = const void* (*)();
        // resolve() loads the library first, so a null entry covers an unloadable file as well as
        // a missing symbol; m_entry then stays null and later calls return it without a new
        // attempt.
        const auto entry = reinterpret_cast<Entry>(library->resolve(kEntrySymbol));
        if (!entry) {
            qCCritical(lcPlatformModule).noquote()
                << QStringLiteral("the module %1 cannot be loaded: %2").arg(m_name, library->errorString());
            delete library;
            return;
        }
        m_entry = entry();
        qCInfo(lcPlatformModule).noquote() << QStringLiteral("loaded the module %1").arg(m_name);
    });
    return m_entry;
}
