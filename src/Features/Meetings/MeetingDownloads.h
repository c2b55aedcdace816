#pragma once

#include "Core/Base/CancelToken.h"
#include "Features/Meetings/MeetingPageContext.h"
#include "Models/Meetings/Meeting.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class SecretaryStore;
class QWidget;

// The meeting page's downloads: asks where to save, writes the media (one export at a time, with its
// share done and a cancel) or a PDF document, shows the saved file in the file manager, and shows a
// failure in an alert over the page. The page shows the running export in its top bar. Main thread
// only.
class MeetingDownloads : public QObject
{
    Q_OBJECT

public:
    MeetingDownloads(SecretaryStore& store, const MeetingPageContext& context, QWidget& page);

    // What a save dialog proposes for the download.
    static QString proposedMediaName(const Meeting& meeting, MeetingPageContext::MediaKind kind);
    static QString proposedDocumentName(const Meeting& meeting, MeetingPageContext::DocumentKind kind);

    bool canExportMedia() const { return static_cast<bool>(m_context.exportMedia); }
    bool canExportDocuments() const { return static_cast<bool>(m_context.exportDocument); }
    void download(const Meeting& meeting, MeetingPageContext::MediaKind kind);
    void downloadDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind);
    // Stops the running media export; the file is not written and no error is shown.
    void cancelExport();

    bool isExporting() const { return m_exporting; }
    // The share of the running media export done so far, once it has reported one.
    std::optional<double> exportProgress() const { return m_exportShare; }
    // "Готовим файл…", with the share done once there is one.
    QString noticeText() const;
    std::optional<QString> exportError() const { return m_exportError; }

signals:
    // An export started or ended, or an error was shown or dismissed.
    void stateChanged();
    void progressChanged();

private:
    QCoro::Task<> exportMedia(Meeting meeting, MeetingPageContext::MediaKind kind, QString path);
    void setExportProgress(double share);
    void setExportError(std::optional<QString> error);
    void showExportError();

    QPointer<SecretaryStore> m_store;
    const MeetingPageContext& m_context;
    QWidget& m_page;
    bool m_exporting = false;
    std::optional<double> m_exportShare;
    CancelToken m_exportCancel;
    std::optional<QString> m_exportError;
};
