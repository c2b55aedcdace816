/*
 * Fills four function slots of the meeting page: media export, document export, the choice of a
 * save path and the reveal of a saved file. Both exports share one result convention: an empty
 * optional means nothing to report, a string describes the failure. The media export is a
 * coroutine that awaits its exporter, while the document export and the save dialog return their
 * result directly and hold the calling thread until done. The reveal returns at once and handles
 * the D-Bus reply later, falling back to the URL opener on an error.
 */
#include "App/MeetingExportBindings.h"

#include "Features/Meetings/MeetingPageContext.h"
#include "Models/Meetings/MeetingCalendar.h"
#include "Platform/UrlOpener.h"
#include "Services/MeetingExport/MeetingDocumentExport.h"
#include "Services/MeetingExport/MeetingMediaExport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace {

// Every parameter is taken by value because the coroutine suspends: a reference could dangle by
// the time it resumes. The shared pointer likewise keeps the exporter alive until the export ends,
// even if the page has dropped its functions by then.
QCoro::Task<std::optional<QString>> exportMeetingMedia(std::shared_ptr<const MeetingMediaExport> exporter,
                                                       MeetingPlayback playback,
                                                       MeetingPageContext::MediaKind kind, QString path,
                                                       std::function<void(double)> progress,
                                                       CancelToken cancel)
{
    const MeetingMediaExport::Kind exportKind = kind == MeetingPageContext::MediaKind::audio
                                                    ? MeetingMediaExport::Kind::audio
                                                    : MeetingMediaExport::Kind::video;
    const auto written = co_await exporter->exportMedia(std::move(playback), exportKind, std::move(path),
                                                        std::move(progress), cancel);
    // A cancelled export gives the same empty result as a successful one, so the caller sees no
    // error and can't tell the two apart from this value alone.
    if (written || written.error().error == MeetingMediaExport::ExportError::cancelled) {
        co_return std::nullopt;
    }
    co_return written.error().description;
}

std::optional<QString> exportMeetingDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind,
                                             const QString& path)
{
    const auto written = MeetingDocumentExport::exportDocument(
        meeting,
        kind == MeetingPageContext::DocumentKind::report ? MeetingDocumentExport::Kind::report
                                                         : MeetingDocumentExport::Kind::transcript,
        path, MeetingCalendar::system());
    return written ? std::nullopt : std::optional(MeetingDocumentExport::errorDescription(written.error()));
}

// The save dialog starts in the Downloads folder (the home folder where there is none) with the
// proposed name; a name typed without an extension gets the proposed one, and replacing a file is
// confirmed first.
std::optional<QString> chooseMeetingSavePath(QWidget* parent, const QString& proposedName,
                                             const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Only the part after the last dot counts: for "Call 12.05.pdf" the suffix is "pdf", and a
    // typed "notes" comes back as "notes.pdf".
    dialog.setDefaultSuffix(QFileInfo(proposedName).suffix());
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    dialog.setDirectory(QFileInfo(downloads).isDir() ? downloads : QDir::homePath());
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void revealSavedFile(const QString& path, QPointer<UrlOpener> opener)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The call is asynchronous, so a slow file manager doesn't block the window; the watcher
    // delivers the reply through the event loop.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, path, opener](QDBusPendingCallWatcher*) {
                         // The watcher has no parent, so it must free itself, and it does so with
                         // deleteLater because its own signal is still being delivered.
                         watcher->deleteLater();
                         if (watcher->isError() && opener) {
                             // The fallback shows the folder without selecting the file: for
                             // /home/user/a.pdf it opens /home/user.
                             opener->open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()),
                                          {QStringLiteral("file")});
                         }
                     });
}

} // namespace

void MeetingExportBindings::install(MeetingPageContext& page, StorageTransfer& storage,
                                    const MediaComposer& composer, UrlOpener& opener)
{
    auto exporter = std::make_shared<const MeetingMediaExport>(storage, composer, QDir::tempPath());
    page.exportMedia = [exporter](MeetingPlayback playback, MeetingPageContext::MediaKind kind, QString path,
                                  std::function<void(double)> progress, CancelToken cancel) {
        return exportMeetingMedia(exporter, std::move(playback), kind, std::move(path), std::move(progress),
                                  std::move(cancel));
    };
    page.exportDocument = &exportMeetingDocument;
    page.chooseSavePath = &chooseMeetingSavePath;
    // A weak pointer, since the page may keep this function longer than the opener lives; with the
    // opener gone, a failed reveal does nothing more.
    QPointer<UrlOpener> guardedOpener(&opener);
    page.revealFile = [guardedOpener](const QString& path) { revealSavedFile(path, guardedOpener); };
}
