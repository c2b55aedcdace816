#include "CapsuleGallery.h"

#include "CapsulePreview.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/WavePillView.h"
#include "GalleryBackdrop.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <QDateTime>

namespace {

const QString kSection = QStringLiteral("Capsule");
constexpr QSize kSize(190, 48);
constexpr QSize kMeetingSize(320, 48);

void noOp() {}

void waiting(RecordingOverlayModel& model)
{
    model.setState(OverlayState::bubble());
    model.onSecretaryTapped = noOp;
}

void listening(RecordingOverlayModel& model)
{
    model.setState(OverlayState::listening());
    model.setIsSessionReady(true);
    model.setMicAmplitude(0.5f);
    model.onStopRecording = noOp;
}

void meeting(RecordingOverlayModel& model)
{
    model.setMeetingMode(true);
    model.setMeetingStartedAt(QDateTime::currentDateTimeUtc().addSecs(-222));
    model.setState(OverlayState::listening());
    model.setIsSessionReady(true);
    model.setMicAmplitude(0.4f);
    model.onStopRecording = noOp;
    model.onScreenRecordTapped = noOp;
}

GalleryEntry entry(const QString& title, const QString& state, const CapsulePreview::SetUp& setUp,
                   QSize size = kSize, std::function<void(QWidget*)> prepare = {})
{
    return {kSection, title, state, [setUp, size] { return new CapsulePreview(setUp, size); },
            std::move(prepare)};
}

// The standalone waveform pill at level 0.5, 80 points wide, padded on a grey backdrop.
QWidget* wavePill()
{
    auto* pill = new WavePillView(0.5f);
    pill->setFixedWidth(80);
    return GalleryBackdrop::around(pill, QColor(Qt::gray), new QWidget);
}

} // namespace

QList<GalleryEntry> CapsuleGallery::entries()
{
    const auto hovered = [](QWidget* widget) {
        if (auto* preview = qobject_cast<CapsulePreview*>(widget)) {
            preview->row().hover(true);
        }
    };
    return {
        entry(QStringLiteral("Ожидание"), QStringLiteral("waiting"), waiting),
        entry(QStringLiteral("Ожидание"), QStringLiteral("waiting hovered"), waiting, kSize, hovered),
        entry(QStringLiteral("Слушаю"), QStringLiteral("listening"), listening),
        entry(QStringLiteral("Обрабатываю"), QStringLiteral("processing"),
              [](RecordingOverlayModel& model) { model.setState(OverlayState::processing()); }),
        entry(QStringLiteral("Готово"), QStringLiteral("done"),
              [](RecordingOverlayModel& model) { model.setState(OverlayState::done()); }),
        entry(QStringLiteral("Ошибка"), QStringLiteral("error"),
              [](RecordingOverlayModel& model) {
                  model.setState(OverlayState::error(OverlayError::microphonePermission()));
              }),
        entry(QStringLiteral("Встреча"), QStringLiteral("meeting"), meeting, kMeetingSize),
    };
}

GalleryEntry CapsuleGallery::wavePillEntry()
{
    return {
        QStringLiteral("Waveform"), QStringLiteral("Wave pill"), QStringLiteral("level 0.5"), wavePill, {}};
}
