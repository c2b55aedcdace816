/*
 * Shows the share sheet in three states chosen by two flags: whether the meeting already has a
 * link, and whether the link field is clicked once. Each host makes its own fake clipboard, a
 * store that uses it, and then the sheet over both.
 */
#include "MeetingShareGallery.h"

#include "Features/MeetingShare/MeetingShareView.h"
#include "Features/MeetingShare/ShareLinkField.h"
#include "Platform/Fake/FakeClipboard.h"
#include "PreviewSupport/Main/SecretaryPreviewStore.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QVBoxLayout>

#include <memory>

namespace {

Meeting shareGalleryMeeting(bool linked)
{
    Meeting meeting;
    meeting.id = QStringLiteral("gallery-share");
    meeting.title = QStringLiteral("Планирование релиза");
    meeting.durationSeconds = 1260;
    MeetingReport report;
    report.overview = QStringLiteral("Договорились выпустить версию в понедельник.");
    meeting.report = report;
    // Without a link the address keeps its default value, which is what the "link off" entry
    // shows.
    if (linked) {
        meeting.shareURL =
            QStringLiteral("https://meetings.example.invalid/s/7F3A9C2E-51B4-4D0A-9E6B-2C8D1F0A4B7E");
    }
    return meeting;
}

// Holds the in-memory store and the clipboard for as long as the sheet shows.
class ShareGalleryHost : public QWidget
{
public:
    ShareGalleryHost(bool linked, bool copied)
        : m_clipboard(std::make_unique<FakeClipboard>()),
          m_store(SecretaryPreviewStore::make(MockSecretaryProvider::Pauses{}, m_clipboard.get()))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        // The sheet and the store are given the same clipboard object, so both work on one
        // clipboard.
        auto* sheet = new MeetingShareView(*m_store, *m_clipboard, shareGalleryMeeting(linked), {}, this);
        layout->addWidget(sheet);
        // The copied state is reached by clicking the field, not by setting a flag, so it follows
        // the sheet's own path. The entries ask for it only together with a link.
        if (copied) {
            sheet->linkField()->click();
        }
    }

private:
    // The clipboard comes first because the store is made with a pointer to it; in reverse order
    // of declaration, the store is also destroyed first.
    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<SecretaryStore> m_store;
};

} // namespace

QList<GalleryEntry> MeetingShareGallery::entries()
{
    QList<GalleryEntry> list;
    const QString section = QStringLiteral("Meeting sharing");
    list.append({section,
                 QStringLiteral("Share sheet"),
                 QStringLiteral("link off"),
                 [] { return new ShareGalleryHost(false, false); },
                 {}});
    list.append({section,
                 QStringLiteral("Share sheet"),
                 QStringLiteral("link on"),
                 [] { return new ShareGalleryHost(true, false); },
                 {}});
    list.append({section,
                 QStringLiteral("Share sheet"),
                 QStringLiteral("link copied"),
                 [] { return new ShareGalleryHost(true, true); },
                 {}});
    return list;
}
