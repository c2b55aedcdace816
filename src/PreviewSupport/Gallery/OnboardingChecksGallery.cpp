/*
 * Builds the wizard's hands-on steps with made-up input instead of real hardware. Key presses go
 * straight to the key monitor, the microphone step reads a generated tone, and the trials run over
 * a dictation bridge owned by their host. Every step gets a fixed size, while the pills keep their
 * own.
 */
#include "OnboardingChecksGallery.h"

#include "Features/Onboarding/HotkeyMonitor.h"
#include "Features/Onboarding/OnbDictationPill.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingHotkeyTestView.h"
#include "Features/Onboarding/OnboardingMicTestView.h"
#include "Features/Onboarding/OnboardingTryView.h"
#include "Platform/NativeKeyCode.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QSize kWizardStepSize{1080, 680};
constexpr QSize kWizardTrialSize{1080, 664};

// Two microphones, the second the default, each a quiet tone.
class PreviewMicrophones : public AudioSourceCatalog
{
public:
    Result<QList<Source>, QString> inputSources() override
    {
        return QList<Source>{{"usb-headset", QStringLiteral("USB-гарнитура")},
                             {"builtin", QStringLiteral("Встроенный микрофон")}};
    }
    QByteArray defaultSourceName() override { return "builtin"; }
};

// The requested name is ignored, so both listed microphones give the same sound: ten seconds of
// mono floats at 16000 per second, or 160000 values in 640000 bytes.
std::unique_ptr<AudioInputDevice> previewMicrophone(const QByteArray&)
{
    const AudioStreamFormat format{16000, 1, AudioStreamFormat::SampleFormat::Float32};
    // The buffer starts uninitialised, so the loop below must write every value; its bound has to
    // match this size.
    QByteArray samples(int(format.sampleRate * 10 * sizeof(float)), Qt::Uninitialized);
    auto* values = reinterpret_cast<float*>(samples.data());
    for (int index = 0; index < format.sampleRate * 10; ++index) {
        // A 220 Hz sine makes exactly 2200 full waves in ten seconds, so the end of the buffer
        // meets its start without a jump. Its peak is 0.03 of full scale.
        values[index] = float(0.03 * std::sin(2 * M_PI * 220 * index / format.sampleRate));
    }
    return std::make_unique<SampleAudioInputDevice>(format, samples, 1024,
                                                    SampleAudioInputDevice::Pacing::RealTime);
}

// Only presses are sent and no releases, so the monitor is left with all the given keys down. An
// empty list shows the step before any input.
QWidget* hotkeyStep(const QList<int>& held)
{
    auto* step = new OnboardingHotkeyTestView([](const QSet<int>&) {}, [] {});
    for (const int code : held) {
        // The Qt key is unknown on purpose: the key is identified by the native scan code,
        // converted from the key code.
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                              NativeKeyCode::toNativeScanCode(quint16(code)), 0, 0);
        step->monitor().handle(press);
    }
    step->setFixedSize(kWizardStepSize);
    return step;
}

QWidget* micStep()
{
    auto* host = new QWidget;
    // Static because the step takes the catalogue by reference and may live long after this
    // function returns. Sharing it between previews is harmless, as it has no state.
    static PreviewMicrophones microphones;
    auto* step = new OnboardingMicTestView(
        microphones, previewMicrophone, [] {}, [] {}, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(step);
    host->setFixedSize(kWizardStepSize);
    return host;
}

// The bridge is created before the view that refers to it, and the host owns both.
QWidget* trialStep(OnboardingTryView::Kind kind, const std::function<void(OnboardingTryController&)>& prepare)
{
    auto* host = new QWidget;
    auto* bridge = new OnboardingDictation(host);
    auto* view = new OnboardingTryView(
        kind, QStringLiteral("Ctrl"), OnboardingTryView::kDefaultKeyCode,
        OnboardingTryView::kDefaultKeyUsesFlags, *bridge, [] {}, [] {}, [] {}, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    host->setFixedSize(kWizardTrialSize);
    // An empty function leaves the trial as the view built it. Otherwise the trial is told that it
    // has appeared before the extra step runs.
    if (prepare) {
        view->trial().appear();
        prepare(view->trial());
    }
    return host;
}

QWidget* pill(OnbDictationPill::State state)
{
    auto* widget = new OnbDictationPill;
    widget->setState(state);
    return widget;
}

} // namespace

QList<GalleryEntry> OnboardingChecksGallery::entries()
{
    using Kind = OnboardingTryView::Kind;
    QList<GalleryEntry> list;
    const auto add = [&list](const char* name, const char* state, std::function<QWidget*()> build) {
        list.append({QStringLiteral("Onboarding"), QString::fromUtf8(name), QString::fromUtf8(state),
                     std::move(build), nullptr});
    };
    add("Push-to-talk key step", "nothing chosen", [] { return hotkeyStep({}); });
    add("Push-to-talk key step", "Super and Space held", [] { return hotkeyStep({125, 57}); });
    add("Microphone check", "sample microphone", [] { return micStep(); });
    add("Dictation trial", "demonstration", [] { return trialStep(Kind::dictation, nullptr); });
    // The hold is started and never ended here, which keeps the trial listening.
    add("Dictation trial", "listening",
        [] { return trialStep(Kind::dictation, [](OnboardingTryController& trial) { trial.holdStart(); }); });
    add("Command trial", "selected text", [] { return trialStep(Kind::command, nullptr); });
    add("Dictation pill", "idle", [] { return pill(OnbDictationPill::State::idle); });
    add("Dictation pill", "listening", [] { return pill(OnbDictationPill::State::listening); });
    add("Dictation pill", "processing", [] { return pill(OnbDictationPill::State::processing); });
    return list;
}
