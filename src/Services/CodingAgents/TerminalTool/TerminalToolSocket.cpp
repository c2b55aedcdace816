/*
 * Builds the socket path, catching an empty folder first because QDir would take it for the
 * current directory.
 */
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"

#include "Platform/AppPaths.h"

#include <QDir>

QString TerminalToolSocket::path()
{
    const QString folder = AppPaths::temporary();
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}
