/*
 * Checks the capsule previews in the gallery: their titles, file names, phases and sizes, the
 * meeting's running timer, and the button that hovering brings up. The tests take a new list from
 * CapsuleGallery::entries() and turn entries into widgets through build(), which makes the test
 * the owner. Entries are picked by position, so the list's order matters here: resting first,
 * hovered second, meeting last.
 */
#include "PreviewSupport/Gallery/CapsuleGallery.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "PreviewSupport/Gallery/CapsulePreview.h"
#include "Shared/Styles/DSPulseClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<CapsulePreview> build(const GalleryEntry& entry)
{
    // The cast gives null when an entry builds some other widget type, which the ASSERT_TRUE
    // checks on the result catch.
    return std::unique_ptr<CapsulePreview>(qobject_cast<CapsulePreview*>(entry.build()));
}

} // namespace

TEST(CapsuleGalleryTest, SixSituationsUnderTheirTitles)
{
    const QList<GalleryEntry> entries = CapsuleGallery::entries();
    QStringList titles;
    QStringList files;
    for (const GalleryEntry& entry : entries) {
        // Titles are kept once, in first-seen order: seven entries come down to six titles, since
        // two previews share the idle phase.
        if (!titles.contains(entry.name)) {
            titles.append(entry.name);
        }
        files.append(entry.fileName());
    }
    EXPECT_EQ(titles, (QStringList{"Ожидание", "Слушаю", "Обрабатываю", "Готово", "Ошибка", "Встреча"}));
    // Every picture gets a file of its own.
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), files.size());

    using Phase = CapsuleRow::Phase;
    const QList<Phase> phases{Phase::Idle, Phase::Idle,  Phase::Listening, Phase::Processing,
                              Phase::Done, Phase::Error, Phase::Meeting};
    // Fatal, because the loop below indexes `phases` by an entry's position.
    ASSERT_EQ(entries.size(), phases.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::unique_ptr<CapsulePreview> preview = build(entries[i]);
        ASSERT_TRUE(preview);
        EXPECT_EQ(CapsuleRow::phaseFor(preview->model()), phases[i]) << entries[i].name.toStdString();
        EXPECT_EQ(preview->size(), phases[i] == Phase::Meeting ? QSize(320, 48) : QSize(190, 48));
    }
}

TEST(CapsuleGalleryTest, TheMeetingHasRunForThreeMinutesFortyTwo)
{
    const QList<GalleryEntry> entries = CapsuleGallery::entries();
    const std::unique_ptr<CapsulePreview> meeting = build(entries.last());
    ASSERT_TRUE(meeting);
    const RecordingOverlayModel& model = meeting->model();
    ASSERT_TRUE(model.meetingStartedAt());
    // Started 222 s before the preview was built: its first frame reads 03:42.
    const double start = DSPulseClock::referenceSeconds(*model.meetingStartedAt());
    EXPECT_GE(DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc()) - start, 222.0);
    // Asked for an exact moment, so time spent building cannot change the text: 222 s is 3 × 60 +
    // 42.
    EXPECT_EQ(MeetingTimer(model.meetingStartedAt()).text(start + 222.0), QStringLiteral("03:42"));
    EXPECT_TRUE(meeting->row().element(CapsuleElement::Id::MeetingStop));
    EXPECT_TRUE(meeting->row().element(CapsuleElement::Id::ScreenButton));
    EXPECT_TRUE(meeting->row().element(CapsuleElement::Id::Timer));
}

TEST(CapsuleGalleryTest, WaitingOffersTheSecretaryOnlyWhenHovered)
{
    const QList<GalleryEntry> entries = CapsuleGallery::entries();
    const std::unique_ptr<CapsulePreview> resting = build(entries[0]);
    EXPECT_FALSE(resting->row().element(CapsuleElement::Id::SecretaryButton));
    const std::unique_ptr<CapsulePreview> hovered = build(entries[1]);
    // The hover is applied to the finished widget, so this must come before the row is read.
    entries[1].prepare(hovered.get());
    EXPECT_TRUE(hovered->row().element(CapsuleElement::Id::SecretaryButton));
}
