/*
 * Runs one meeting recording from the button to the handover of its results. startRecording()
 * resets the published state, opens a new generation and, outside a mock, starts audio, prepares
 * the screen recorder and opens the live transcription sessions, in that order. Callbacks from the
 * audio recorder's level and failure reports and from the sessions' events are queued to this
 * object, and tick() counts the seconds. stopRecording() clears the running state and moves
 * recorder, sessions and texts into a RecordingSnapshot for the finisher. The generation ticket
 * ties late session events and references to the recording they came from.
 */
#include "Services/MeetingStore/MeetingRecordingControl.h"

#include "Core/Base/AssignAndEmit.h"
#include "Platform/AudioInputDevice.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/SystemSleepMonitor.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/Meeting/MeetingLiveSession.h"
#include "Services/MeetingStore/RecordingFinisher.h"
#include "Services/MeetingStore/RecordingSnapshot.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"

#include <QUuid>

namespace {

const QString kMixFileName = QStringLiteral("audio-0.m4a");

} // namespace

QString MeetingRecordingControl::newRecordingFolder()
{
    // The random name gives each recording its own folder, so continuing a meeting does not write
    // over the mix file of its earlier part.
    return MeetingUploadFolders::directory(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// The finisher is kept by reference and used again in stopRecording(), so it has to outlive this
// object.
MeetingRecordingControl::MeetingRecordingControl(Collaborators collaborators, RecordingFinisher& finisher,
                                                 QObject* parent)
    : QObject(parent), m_capture(std::move(collaborators.capture)),
      m_getToken(std::move(collaborators.getToken)), m_indicator(collaborators.indicator),
      m_notifier(collaborators.notifier), m_sleepMonitor(collaborators.sleepMonitor),
      m_isMock(collaborators.isMock), m_finisher(finisher)
{
    m_clock.setInterval(kClockTick);
    connect(&m_clock, &QTimer::timeout, this, &MeetingRecordingControl::tick);
    connect(&finisher, &RecordingFinisher::referenceArrived, this, &MeetingRecordingControl::takeReference);
}

// The body runs before any member is destroyed, so the sessions still exist while the recorder
// goes, whatever the order of the members.
MeetingRecordingControl::~MeetingRecordingControl()
{
    // The recorder's callbacks point at the live sessions.
    m_audioRecorder.reset();
}

// ---- Published state ----

void MeetingRecordingControl::setRecordingSeconds(std::optional<int> seconds)
{
    // An empty value means that nothing is being recorded: tick(), liveLines() and stopRecording()
    // do nothing or return nothing then.
    assignAndEmit(this, m_recordingSeconds, seconds, &MeetingRecordingControl::recordingSecondsChanged);
}

void MeetingRecordingControl::setRecordingWindowOpen(bool open)
{
    assignAndEmit(this, m_isRecordingWindowOpen, open,
                  &MeetingRecordingControl::isRecordingWindowOpenChanged);
}

void MeetingRecordingControl::setRecordingTitle(const QString& title)
{
    assignAndEmit(this, m_recordingTitle, title, &MeetingRecordingControl::recordingTitleChanged);
}

void MeetingRecordingControl::setRecordingNotes(const QString& notes)
{
    assignAndEmit(this, m_recordingNotes, notes, &MeetingRecordingControl::recordingNotesChanged);
}

void MeetingRecordingControl::setRecordingStartedAt(std::optional<QDateTime> startedAt)
{
    assignAndEmit(this, m_recordingStartedAt, std::move(startedAt),
                  &MeetingRecordingControl::recordingStartedAtChanged);
}

void MeetingRecordingControl::setRecordingPublicRef(std::optional<QString> ref)
{
    assignAndEmit(this, m_recordingPublicRef, std::move(ref),
                  &MeetingRecordingControl::recordingPublicRefChanged);
}

void MeetingRecordingControl::setRecordingError(std::optional<QString> error)
{
    assignAndEmit(this, m_recordingError, std::move(error), &MeetingRecordingControl::recordingErrorChanged);
}

void MeetingRecordingControl::setPausedForSleep(bool paused)
{
    assignAndEmit(this, m_isPausedForSleep, paused, &MeetingRecordingControl::isPausedForSleepChanged);
}

bool MeetingRecordingControl::isScreenRecording() const
{
    return m_screenRecorder && m_screenRecorder->isRecording();
}

void MeetingRecordingControl::takeReference(Generation::Ticket generation, const QString& ref)
{
    // A reference can arrive after the next recording has begun; without this check the new
    // recording would take over the meeting of the old one.
    if (m_generation.isCurrent(generation)) {
        setRecordingPublicRef(ref);
    }
}

// ---- Starting ----

void MeetingRecordingControl::recordButtonTapped()
{
    if (!isRecording()) {
        startRecording();
        return;
    }
    // While recording, the button depends on the window: open, it stops the recording; closed, it
    // only brings the window back.
    if (m_isRecordingWindowOpen) {
        stopRecording();
        return;
    }
    setRecordingWindowOpen(true);
}

void MeetingRecordingControl::continueRecording(const Meeting& meeting)
{
    // A running recording is never switched to another meeting; the call then acts as a press of
    // the record button and the argument is ignored.
    if (isRecording()) {
        recordButtonTapped();
        return;
    }
    startRecording(meeting);
}

void MeetingRecordingControl::startRecording(const std::optional<Meeting>& continuing)
{
    if (isRecording()) {
        return;
    }
    const QString title = continuing ? continuing->title : QString();
    // The placeholder title of an untitled meeting becomes an empty one, so it is not treated as a
    // title the user gave.
    setRecordingTitle(title == RecordingSnapshot::untitled() ? QString() : title);
    setRecordingNotes(continuing ? continuing->myNotes : QString());
    setRecordingStartedAt(QDateTime::currentDateTime());
    setRecordingSeconds(0);
    // Advanced before any session is made, so that events still queued from the previous recording
    // fail the ticket check.
    m_generation.next();
    emit started();
    if (!m_isMock) {
        resetLiveState();
        // Has to precede startLiveSessions(), which passes the reference to the microphone
        // session. It is the id of a continued meeting, and empty for a new one until the server
        // names it.
        setRecordingPublicRef(continuing ? std::optional<QString>(continuing->id) : std::nullopt);
        const QString folder = newRecordingFolder();
        m_recordingDirectory = folder;
        // Audio comes before the live sessions because they are fed by its recorder. If it cannot
        // start, the sessions are skipped, while the clock, the window and the screen recorder
        // carry on.
        startAudio(folder + QLatin1Char('/') + kMixFileName);
        startScreen();
        startLiveSessions();
    }
    qCInfo(lcSecretaryStore) << "recording started" << (continuing ? "continuing a meeting" : "");
    setRecordingWindowOpen(true);
    beginIndicator();
    m_clock.start();
    observeSleep();
}

void MeetingRecordingControl::resetLiveState()
{
    m_bubbles.clear();
    emit liveBubblesChanged(m_bubbles.bubbles());
    m_systemLiveStarted = false;
}

void MeetingRecordingControl::startAudio(const QString& mixPath)
{
    setRecordingError(std::nullopt);
    if (!m_capture.canRecordAudio()) {
        setRecordingError(tr("Запись звука недоступна: нет микрофона"));
        emit failed(*m_recordingError);
        return;
    }
    // System sound is optional: without a factory the recorder gets a null device beside the
    // microphone.
    std::unique_ptr<AudioInputDevice> system =
        m_capture.makeSystemAudio ? m_capture.makeSystemAudio() : nullptr;
    auto recorder = std::make_unique<MeetingAudioRecorder>(m_capture.makeMicrophone(), std::move(system),
                                                           *m_capture.files);
    // Both callbacks queue their work to the thread of this object, so the indicator and the
    // published state are not touched from wherever the recorder calls. They are set before
    // start() so that nothing reported early is lost.
    recorder->setOnLevel([this](float level) {
        QMetaObject::invokeMethod(
            this,
            [this, level] {
                if (m_indicator) {
                    m_indicator->setLevel(level);
                }
            },
            Qt::QueuedConnection);
    });
    recorder->setOnFailure([this](const MeetingRecorderError& error) {
        // Turned into a string here, because the queued call runs after the callback has returned
        // and the error reference may be gone.
        const QString description = error.description();
        QMetaObject::invokeMethod(
            this, [this, description] { setRecordingError(description); }, Qt::QueuedConnection);
    });
    const auto started = recorder->start(mixPath);
    if (!started) {
        qCWarning(lcSecretaryStore) << "the meeting's audio did not start";
        setRecordingError(started.error().description());
        emit failed(*m_recordingError);
        return;
    }
    // Kept only after a successful start, so a non-null m_audioRecorder means that audio is
    // running; a recorder that failed is destroyed on return.
    m_audioRecorder = std::move(recorder);
}

void MeetingRecordingControl::startScreen()
{
    if (!m_capture.canRecordScreen()) {
        return;
    }
    // Only prepared here; recording the screen begins with toggleScreenRecording(). Moving the
    // recorder into the snapshot later does not by itself break the connections below.
    m_screenRecorder =
        std::make_unique<MeetingScreenRecorder>(*m_capture.picker, *m_capture.screens, *m_capture.encoders);
    connect(m_screenRecorder.get(), &MeetingScreenRecorder::recordingChanged, this, [this](bool recording) {
        if (m_indicator) {
            m_indicator->setScreenRecording(recording);
        }
        // Only a message that came from the screen is cleared. If the screen failed with "X" and
        // audio then reported "Y", the two differ, so a screen recording that starts now leaves
        // "Y" standing.
        if (recording && m_screenError && m_recordingError == m_screenError) {
            setRecordingError(std::nullopt);
        }
        if (recording) {
            m_screenError.reset();
        }
        emit isScreenRecordingChanged(recording);
    });
    connect(m_screenRecorder.get(), &MeetingScreenRecorder::failed, this, [this](const QString& message) {
        m_screenError = message;
        setRecordingError(message);
    });
}

void MeetingRecordingControl::startLiveSessions()
{
    if (!m_getToken || !m_audioRecorder) {
        return;
    }
    m_micLive = makeLiveSession(QStringLiteral("mic"), true);
    MeetingLiveSession* mic = m_micLive.get();
    // The callback holds a bare pointer, so the session has to live as long as the recorder can
    // deliver chunks; stopRecording() and the destructor therefore drop the recorder first.
    m_audioRecorder->setOnMicPCM16([mic](const QByteArray& chunk) { mic->send(chunk); });
    m_micLive->start(std::nullopt, m_recordingPublicRef);
    if (!m_audioRecorder->hasSystemAudio()) {
        return;
    }
    // Created and connected but not started: handleLive() starts it when the microphone session is
    // ready, because a new meeting has no reference before that and both channels should join the
    // same one.
    m_systemLive = makeLiveSession(QStringLiteral("system"), false);
    MeetingLiveSession* system = m_systemLive.get();
    m_audioRecorder->setOnSystemPCM16([system](const QByteArray& chunk) { system->send(chunk); });
}

std::unique_ptr<MeetingLiveSession> MeetingRecordingControl::makeLiveSession(const QString& channel,
                                                                             bool isMe)
{
    const Generation::Ticket ticket = m_generation.current();
    QPointer self(this);
    auto onEvent = [self, ticket, isMe](const MeetingLiveEvent& event) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, ticket, isMe, event] {
                // Checked when the queued call runs, not when the event arrives, since a new
                // recording may start in between. Stopping does not advance the generation, so
                // text that comes in while the recording is being finished is still applied.
                if (self && self->m_generation.isCurrent(ticket)) {
                    self->handleLive(event, isMe);
                }
            },
            Qt::QueuedConnection);
    };
    return std::make_unique<MeetingLiveSession>(channel, m_capture.wsBaseURL, m_getToken, std::move(onEvent));
}

void MeetingRecordingControl::beginIndicator()
{
    if (!m_indicator) {
        return;
    }
    QPointer self(this);
    // The indicator may keep these callbacks, so they go through a QPointer and do nothing once
    // this object is destroyed.
    m_indicator->begin(
        [self] {
            if (self) {
                self->stopRecording();
            }
        },
        [self] {
            if (self) {
                self->toggleScreenRecording();
            }
        });
}

void MeetingRecordingControl::tick()
{
    if (!m_recordingSeconds || m_isPausedForSleep) {
        return;
    }
    // Seconds are counted in ticks rather than taken from the start time, which leaves pauses out:
    // paused at 600, the count goes on from 600 after waking.
    setRecordingSeconds(*m_recordingSeconds + 1);
}

void MeetingRecordingControl::toggleScreenRecording()
{
    // A mock recording has no screen recorder, so the toggle does nothing there.
    if (!isRecording() || !m_screenRecorder || !m_recordingDirectory) {
        return;
    }
    m_screenRecorder->toggle(*m_recordingDirectory,
                             m_recordingStartedAt.value_or(QDateTime::currentDateTime()));
}

// ---- Sleep ----

void MeetingRecordingControl::observeSleep()
{
    // Old connections go first, otherwise a second recording would handle each sleep and wake
    // twice. This also clears a pause left over.
    stopObservingSleep();
    if (!m_sleepMonitor) {
        return;
    }
    m_sleepConnections = {
        connect(m_sleepMonitor, &SystemSleepMonitor::willSleep, this,
                &MeetingRecordingControl::pauseForSleep),
        connect(m_sleepMonitor, &SystemSleepMonitor::didWake, this,
                &MeetingRecordingControl::resumeAfterSleep),
    };
}

void MeetingRecordingControl::stopObservingSleep()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_sleepConnections)) {
        disconnect(connection);
    }
    m_sleepConnections.clear();
    setPausedForSleep(false);
}

void MeetingRecordingControl::pauseForSleep()
{
    // A repeated sleep signal is ignored, and resumeAfterSleep() likewise acts only on a pause
    // made here.
    if (!isRecording() || m_isPausedForSleep) {
        return;
    }
    qCInfo(lcSecretaryStore) << "the computer sleeps: recording paused";
    setPausedForSleep(true);
    if (m_audioRecorder) {
        m_audioRecorder->setPaused(true);
    }
}

void MeetingRecordingControl::resumeAfterSleep()
{
    if (!isRecording() || !m_isPausedForSleep) {
        return;
    }
    qCInfo(lcSecretaryStore) << "the computer woke: recording resumed";
    setPausedForSleep(false);
    if (m_audioRecorder) {
        m_audioRecorder->setPaused(false);
    }
    assignAndEmit(this, m_resumedAfterSleepAt, std::optional<QDateTime>(QDateTime::currentDateTime()),
                  &MeetingRecordingControl::resumedAfterSleepAtChanged);
    notifyResumed();
}

void MeetingRecordingControl::notifyResumed()
{
    if (!m_notifier) {
        return;
    }
    const QString sentence = tr("Компьютер засыпал — запись стояла на паузе и продолжилась в ту же встречу.");
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // stays as typed.
    const QString body =
        m_recordingTitle.isEmpty() ? sentence : QStringLiteral("«%1»: %2").arg(m_recordingTitle, sentence);
    m_notifier->notify(QStringLiteral("meeting-resumed"), tr("Запись встречи продолжается"), body);
}

// ---- Live transcript ----

void MeetingRecordingControl::handleLive(const MeetingLiveEvent& event, bool isMe)
{
    switch (event.kind) {
    case MeetingLiveEvent::Kind::Ready:
        // A reference already known, from a continued meeting or an earlier answer, is kept.
        if (!m_recordingPublicRef) {
            setRecordingPublicRef(event.publicRef);
        }
        // Only the microphone session starts the other one, and the flag keeps a second Ready from
        // starting it again.
        if (isMe && !m_systemLiveStarted && m_systemLive) {
            m_systemLiveStarted = true;
            m_systemLive->start(std::nullopt, m_recordingPublicRef);
        }
        return;
    case MeetingLiveEvent::Kind::Text:
        // apply() tells whether to signal, so text it turns down causes no update.
        if (m_bubbles.apply(event.text, isMe, QDateTime::currentDateTime())) {
            emit liveBubblesChanged(m_bubbles.bubbles());
        }
        return;
    case MeetingLiveEvent::Kind::Error:
        qCInfo(lcSecretaryStore) << "live transcription reported" << event.code;
        return;
    }
}

QList<LiveTranscriptLine> MeetingRecordingControl::liveLines() const
{
    if (!m_isMock || !m_recordingSeconds) {
        return {};
    }
    return LiveTranscriptLine::mockScript().first(scriptedLineCount(*m_recordingSeconds));
}

qsizetype MeetingRecordingControl::scriptedLineCount(int seconds)
{
    // The first scripted line shows at 6 seconds and another follows every 4: 5 gives 3 / 4 = 0, 6
    // gives 1, 10 gives 2. The cap matters because first() must not be asked for more lines than
    // the script has.
    return std::min<qsizetype>(LiveTranscriptLine::mockScript().size(), std::max(0, seconds - 2) / 4);
}

bool MeetingRecordingControl::isLiveTranscriptComplete() const
{
    // A script of 5 lines is complete from second 22, as (22 - 2) / 4 = 5.
    return m_isMock && liveLines().size() == LiveTranscriptLine::mockScript().size();
}

QString MeetingRecordingControl::liveContext() const
{
    QStringList lines;
    for (const LiveBubble& bubble : m_bubbles.bubbles()) {
        // Gives one line per bubble, in the order of the bubbles, with the speaker's label in
        // front.
        lines.append((bubble.isMe ? tr("Вы") : tr("Собеседники")) + QStringLiteral(": ") + bubble.text);
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- Stopping ----

void MeetingRecordingControl::stopRecording()
{
    if (!m_recordingSeconds) {
        return;
    }
    // Copied before the published value is cleared. Clearing it early also makes a second call,
    // for instance from a listener of the signals below, return at the top.
    const int seconds = *m_recordingSeconds;
    m_clock.stop();
    setRecordingSeconds(std::nullopt);
    setRecordingWindowOpen(false);
    stopObservingSleep();
    if (m_indicator) {
        m_indicator->end();
    }
    RecordingSnapshot snapshot;
    // Lets takeReference() recognise a reference that the finisher reports later as belonging to
    // this recording.
    snapshot.generation = m_generation.current();
    snapshot.screenRecorder = std::move(m_screenRecorder);
    if (m_audioRecorder) {
        m_lastRecordedAudio = m_audioRecorder->stop();
        m_audioRecorder.reset();
    }
    if (m_micLive) {
        // The move leaves the member null, so the next recording starts without an old session
        // while the finisher owns this one.
        snapshot.sessions.push_back(std::move(m_micLive));
    }
    if (m_systemLive) {
        snapshot.sessions.push_back(std::move(m_systemLive));
    }
    if (!m_isMock) {
        snapshot.audio = m_lastRecordedAudio;
    }
    // Title, notes, reference and start time are still in place, because they are reset only when
    // the next recording starts.
    snapshot.title = m_recordingTitle.trimmed();
    snapshot.notes = m_recordingNotes;
    snapshot.seconds = seconds;
    snapshot.ref = m_recordingPublicRef;
    snapshot.startedAt = m_recordingStartedAt.value_or(QDateTime::currentDateTime());
    qCInfo(lcSecretaryStore) << "recording stopped after" << seconds << "s";
    m_finisher.finish(std::move(snapshot));
}
