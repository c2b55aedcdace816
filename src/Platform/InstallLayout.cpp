#include "Platform/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders under the prefix, as the build installs them (GNU install directories).
const QString kHelpers = QStringLiteral(KESTRO_LAYOUT_HELPERS);
const QString kResources = QStringLiteral(KESTRO_LAYOUT_RESOURCES);
constexpr int kMarkerDepth = 3;

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// The marker counts only as a regular file of this user's, not through a link: a folder above an
// installed program that someone else can write to must not turn it into a build tree.
bool isMarker(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::getuid();
}

} // namespace

InstallLayout::InstallLayout(Tree tree, QString root) : m_tree(tree), m_root(std::move(root)) {}

InstallLayout InstallLayout::current()
{
    return around(QCoreApplication::applicationDirPath());
}

InstallLayout InstallLayout::around(const QString& programFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    const QString prefix = QDir::cleanPath(folder + QStringLiteral("/.."));
    if (isFolder(prefix + QLatin1Char('/') + kHelpers) || isFolder(prefix + QLatin1Char('/') + kResources)) {
        return InstallLayout(Tree::installed, prefix);
    }
    QString candidate = folder;
    for (int depth = 0; depth <= kMarkerDepth; ++depth) {
        if (isMarker(candidate + QLatin1Char('/') + QLatin1String(buildTreeMarker))) {
            return InstallLayout(Tree::build, candidate);
        }
        candidate = QDir::cleanPath(candidate + QStringLiteral("/.."));
    }
    return InstallLayout(Tree::installed, prefix);
}

QString InstallLayout::helpersDir() const
{
    return m_root + QLatin1Char('/') + kHelpers;
}

QString InstallLayout::helperProgram(QStringView name) const
{
    return helpersDir() + QLatin1Char('/') + name.toString();
}

QString InstallLayout::resourcesDir() const
{
    return m_root + QLatin1Char('/') + kResources;
}

QString InstallLayout::translationsDir() const
{
    return resourcesDir() + QStringLiteral("/translations");
}
