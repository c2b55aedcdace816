/*
 * Logs where the running program finds its own files: the install root and its kind of tree,
 * Info.plist, the translations, the tools and the helpers. It only looks paths up, and a missing
 * folder is logged as "none" rather than treated as an error.
 */
#include "App/OwnFilesLog.h"

#include "Core/AppEnvironment.h"
#include "Core/Base/LogCategory.h"
#include "Platform/InstallLayout.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QDir>

KESTRO_LOGGING_CATEGORY(lcOwnFiles, "OwnFiles")

namespace {

QString shown(const std::optional<QString>& folder)
{
    return folder ? *folder : QStringLiteral("none");
}

} // namespace

void logOwnFiles()
{
    const InstallLayout layout = InstallLayout::current();
    const QString plist = AppEnvironment::infoPlistPath();
    const QString translations = layout.translationsDir();
    qCInfo(lcOwnFiles).noquote() << (layout.tree() == InstallLayout::Tree::build ? "build tree"
                                                                                 : "installed tree")
                                 << layout.root();
    qCInfo(lcOwnFiles).noquote() << "Info.plist" << (plist.isEmpty() ? QStringLiteral("compiled in") : plist);
    // translationsDir gives a plain path, so the folder's presence is checked here, while the
    // tools and helpers below report absence as an empty optional.
    qCInfo(lcOwnFiles).noquote() << "translations"
                                 << (QDir(translations).exists() ? translations : QStringLiteral("none"));
    qCInfo(lcOwnFiles).noquote() << "tools" << shown(AgentPrograms::toolsDir());
    qCInfo(lcOwnFiles).noquote() << "helpers" << shown(AgentPrograms::helpersDir());
}
