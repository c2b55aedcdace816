/*
 * Asks the file manager to show a file without blocking, and opens the containing folder through
 * the URL opener if the call ends in an error.
 */
#include "Platform/Linux/DBusFileRevealer.h"

#include "Platform/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

// The opener is kept by reference and used when an answer arrives later, so it must outlive this
// object.
DBusFileRevealer::DBusFileRevealer(UrlOpener& folders, QObject* parent)
    : FileRevealer(parent), m_folders(folders)
{}

void DBusFileRevealer::reveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // Worked out now and captured by value, because the answer comes after this method has
    // returned. For /home/a/b.txt it is /home/a.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QPointer<DBusFileRevealer> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [self, folder](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (self && done->isError()) {
            self->m_folders.open(folder, {QStringLiteral("file")});
        }
    });
}
