/*
 * Runs the downloads of the meeting page through functions supplied by the page context: one asks
 * for the path, others write the file and reveal it. A document is written within the call, while
 * media goes through the coroutine exportMedia, which may outlive both this object and the page.
 * The page learns of changes from stateChanged and progressChanged and then reads the state
 * through the getters. Errors from both paths meet in setExportError, which also opens the alert.
 */
#include "Features/Meetings/MeetingDownloads.h"

#include "Core/Base/AssignAndEmit.h"
#include "Features/Meetings/MeetingExportName.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QMessageBox>
#include <QWidget>

// The page is the parent, so this object is destroyed with it. The context is held by reference
// and has to live as long as this object.
MeetingDownloads::MeetingDownloads(SecretaryStore& store, const MeetingPageContext& context, QWidget& page)
    : QObject(&page), m_store(&store), m_context(context), m_page(page)
{}

QString MeetingDownloads::proposedMediaName(const Meeting& meeting, MeetingPageContext::MediaKind kind)
{
    return MeetingExportName::media(meeting.title, kind == MeetingPageContext::MediaKind::audio
                                                       ? QStringLiteral("m4a")
                                                       : QStringLiteral("mp4"));
}

QString MeetingDownloads::proposedDocumentName(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    return MeetingExportName::document(
        meeting.title, kind == MeetingPageContext::DocumentKind::report ? tr("протокол") : tr("расшифровка"));
}

void MeetingDownloads::download(const Meeting& meeting, MeetingPageContext::MediaKind kind)
{
    if (!m_context.chooseSavePath || !m_context.exportMedia) {
        return;
    }
    const QString filter = kind == MeetingPageContext::MediaKind::audio ? tr("Аудио MPEG-4 (*.m4a)")
                                                                        : tr("Видео MPEG-4 (*.mp4)");
    const std::optional<QString> path =
        m_context.chooseSavePath(&m_page, proposedMediaName(meeting, kind), filter);
    // Without a path the user has chosen nothing, and the state is left as it was.
    if (!path) {
        return;
    }
    m_exporting = true;
    m_exportShare.reset();
    // A fresh token, so that an earlier cancel does not stop this export; stateChanged then
    // announces the start before any work begins.
    m_exportCancel = CancelToken();
    emit stateChanged();
    exportMedia(meeting, kind, *path);
}

void MeetingDownloads::cancelExport()
{
    m_exportCancel.cancel();
}

void MeetingDownloads::setExportProgress(double share)
{
    assignAndEmit(this, m_exportShare, share, &MeetingDownloads::progressChanged);
}

QString MeetingDownloads::noticeText() const
{
    if (!m_exportShare) {
        return tr("Готовим файл…");
    }
    // The share runs from 0 to 1 and is rounded to whole percent: 0.456 gives 46.
    return tr("Готовим файл… %1 %").arg(qRound(*m_exportShare * 100));
}

// The parameters are taken by value because the coroutine goes on after the caller's references
// have ended.
QCoro::Task<> MeetingDownloads::exportMedia(Meeting meeting, MeetingPageContext::MediaKind kind, QString path)
{
    QPointer self(this);
    QPointer<SecretaryStore> store = m_store;
    // The context belongs to the page, which may be destroyed during a wait, so both functions are
    // copied into the coroutine.
    auto exporter = m_context.exportMedia;
    auto reveal = m_context.revealFile;
    const CancelToken cancel = m_exportCancel;
    std::function<void(double)> progress = [self](double share) {
        if (self) {
            self->setExportProgress(share);
        }
    };
    std::optional<QString> error;
    if (store) {
        const QString id = meeting.id;
        MeetingPlayback playback = co_await store->playback(id);
        error = co_await exporter(std::move(playback), kind, path, std::move(progress), cancel);
    }
    // Decided before the check of self, so a finished file is revealed even when the page has been
    // closed meanwhile. A failed or cancelled export reveals nothing.
    const bool written = store && !error && !cancel.isCancelled();
    if (written && reveal) {
        reveal(path);
    }
    if (!self) {
        co_return;
    }
    if (error) {
        setExportError(error);
    }
    m_exporting = false;
    m_exportShare.reset();
    emit stateChanged();
}

void MeetingDownloads::downloadDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    if (!m_context.chooseSavePath || !m_context.exportDocument) {
        return;
    }
    const std::optional<QString> path =
        m_context.chooseSavePath(&m_page, proposedDocumentName(meeting, kind), tr("Документ PDF (*.pdf)"));
    if (!path) {
        return;
    }
    // A returned value means failure: the alert is shown and the file is not revealed.
    if (const std::optional<QString> error = m_context.exportDocument(meeting, kind, *path)) {
        setExportError(error);
        return;
    }
    if (m_context.revealFile) {
        m_context.revealFile(*path);
    }
}

void MeetingDownloads::setExportError(std::optional<QString> error)
{
    assignAndEmit(this, m_exportError, std::move(error), &MeetingDownloads::stateChanged);
    if (m_exportError) {
        showExportError();
    }
}

void MeetingDownloads::showExportError()
{
    auto* alert =
        new QMessageBox(QMessageBox::Warning, tr("Не удалось скачать"), {}, QMessageBox::Ok, &m_page);
    alert->setObjectName(QStringLiteral("exportAlert"));
    // Plain text, so that characters such as < in an error message are shown as they are and not
    // read as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(tr("Не удалось скачать") + QLatin1Char('\n') + m_exportError.value_or(QString()));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Dismissing the alert clears the error, so exportError holds a value only until then.
    connect(alert, &QMessageBox::finished, this, [this] {
        m_exportError.reset();
        emit stateChanged();
    });
    // open returns at once instead of blocking, and the alert deletes itself when closed.
    alert->open();
}
