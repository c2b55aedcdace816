/*
 * Runs one trial from a key hold to its final text. Key events from the window's monitor and from
 * the bridge meet in setKey(), which drives holdStart() and holdEnd(); from there the text comes
 * either from the bridge, through coroutines that start and stop it, or from a timer that types a
 * prepared one. The phase is the shared state that decides which events count, so each handler
 * checks it before it acts. The bridge is held weakly, and the coroutines check that it still
 * exists before they call it.
 */
#include "Features/Onboarding/OnboardingTryController.h"

#include "Core/Base/AssignAndEmit.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Shared/Components/System/KeyboardMonitorView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPromise>
#include <QTextBoundaryFinder>

#include <QCoro/QCoroFuture>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks: those let the translation tools
// find the literals, which they could not do through this variable argument.
QString tryText(const char* text)
{
    return QCoreApplication::translate("OnboardingTryView", text);
}

// The offsets after each user-perceived character of the text.
QList<int> graphemeEnds(const QString& text)
{
    QList<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns -1 past the end, so empty text gives an empty list. A
    // letter followed by an emoji stored as a surrogate pair gives 1 and 3, never 2, which would
    // cut the pair in half.
    while (finder.toNextBoundary() > 0) {
        ends.append(int(finder.position()));
    }
    return ends;
}

} // namespace

QString OnboardingTryController::phrase()
{
    return tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Привет, Анна! Созвонимся завтра в три?"));
}

QString OnboardingTryController::commandText()
{
    return tryText(QT_TRANSLATE_NOOP(
        "OnboardingTryView", "Привет, Анна! Давай завтра созвонимся в три часа и обсудим план запуска. "
                             "Я подготовлю презентацию, а ты — цифры по продажам."));
}

QString OnboardingTryController::shortText()
{
    return tryText(QT_TRANSLATE_NOOP(
        "OnboardingTryView",
        "Анна, созвон завтра в 15:00 — план запуска. С меня презентация, с тебя цифры продаж."));
}

OnboardingTryController::OnboardingTryController(Kind kind, QString keyLabel, quint16 keyCode,
                                                 bool keyUsesFlags, OnboardingDictation& dictation,
                                                 QObject* parent)
    : QObject(parent), m_kind(kind), m_keyLabel(std::move(keyLabel)), m_keyCode(keyCode),
      m_keyUsesFlags(keyUsesFlags), m_dictation(&dictation)
{
    m_typer.setInterval(kTypingIntervalMs);
    connect(&m_typer, &QTimer::timeout, this, &OnboardingTryController::typeTick);
}

OnboardingTryController::~OnboardingTryController()
{
    // Covers destruction while the trial is still shown; after an earlier disappear() this does
    // nothing. The stop it may launch is a static coroutine that doesn't touch this object, so it
    // can finish later.
    disappear();
}

bool OnboardingTryController::isLive() const
{
    // Worked out anew on each call: false in the command trial, and false from the moment the
    // bridge is destroyed.
    return isDictation() && m_dictation && m_dictation->isLive();
}

bool OnboardingTryController::isWatchingKey() const
{
    return m_keyMonitor && m_keyMonitor->isWatching();
}

QString OnboardingTryController::statusTitle() const
{
    switch (m_phase) {
    case Phase::idle:
        return tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Удерживайте %1 и говорите")).arg(m_keyLabel);
    case Phase::listening:
        return tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Слушаю… отпустите, когда закончите"));
    case Phase::typing:
        return isLive() ? tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Распознаю…"))
                        : tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Печатаю…"));
    case Phase::done:
        return isDictation() ? tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Готово! Текст вставлен"))
                             : tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Готово! Текст стал короче"));
    }
    return {};
}

QString OnboardingTryController::statusCaption() const
{
    if (!isLive()) {
        return tryText(QT_TRANSLATE_NOOP("OnboardingTryView",
                                         "Пока это демонстрация: зажмите %1 или клавишу слева"))
            .arg(m_keyLabel);
    }
    return m_phase == Phase::done
               ? tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Можно ещё раз — скажите что-нибудь своё"))
               : tryText(QT_TRANSLATE_NOOP("OnboardingTryView", "Или зажмите клавишу слева мышью"));
}

OnbDictationPill::State OnboardingTryController::pillState() const
{
    switch (m_phase) {
    case Phase::listening:
        return OnbDictationPill::State::listening;
    case Phase::typing:
        // Without a live bridge the pill goes on listening while the prepared text is typed, since
        // nothing is being recognised.
        return isLive() ? OnbDictationPill::State::processing : OnbDictationPill::State::listening;
    case Phase::idle:
    case Phase::done:
        return OnbDictationPill::State::idle;
    }
    return OnbDictationPill::State::idle;
}

std::optional<float> OnboardingTryController::pillAmplitude() const
{
    if (!isLive()) {
        return std::nullopt;
    }
    return m_dictation->amplitude();
}

void OnboardingTryController::appear()
{
    m_appeared = true;
    setField(isDictation() ? QString() : commandText());
    m_keyMonitor = std::make_unique<KeyboardMonitorView>(
        m_keyCode, m_keyUsesFlags, [this] { setKey(true); }, [this] { setKey(false); });
    // Drops the connections of an earlier appear(), so that a second call without disappear()
    // between them doesn't handle each signal twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_bridgeConnections)) {
        disconnect(connection);
    }
    m_bridgeConnections.clear();
    if (m_dictation) {
        m_bridgeConnections = {
            connect(m_dictation, &OnboardingDictation::transcriptChanged, this,
                    &OnboardingTryController::onTranscript),
            connect(m_dictation, &OnboardingDictation::errorChanged, this, &OnboardingTryController::onError),
            // The session's key source hears the key in every application: only while this one
            // is in front does it count for the trial, as the key in the window does.
            connect(m_dictation, &OnboardingDictation::desktopKey, this,
                    [this](quint16 keyCode, bool pressed) {
                        if (keyCode == m_keyCode &&
                            QGuiApplication::applicationState() == Qt::ApplicationActive) {
                            // Goes through setKey() like the window's monitor, so a press reported
                            // by both sources starts one hold.
                            setKey(pressed);
                        }
                    }),
        };
    }
}

void OnboardingTryController::disappear()
{
    if (!std::exchange(m_appeared, false)) {
        return;
    }
    m_typer.stop();
    m_keyMonitor.reset();
    for (const QMetaObject::Connection& connection : std::as_const(m_bridgeConnections)) {
        disconnect(connection);
    }
    m_bridgeConnections.clear();
    // Once the key is released, finishLive() has already asked for the stop, so only a hold that
    // is still listening needs one here.
    if (m_phase == Phase::listening && isLive()) {
        stopAndDrop(m_dictation, m_startTask);
    }
}

void OnboardingTryController::setKey(bool held)
{
    // Filters out key repeat and the second report of the same press. The drawn key calls
    // holdStart() and holdEnd() directly and leaves m_keyDown alone.
    if (held == m_keyDown) {
        return;
    }
    m_keyDown = held;
    if (held) {
        holdStart();
    } else {
        holdEnd();
    }
}

void OnboardingTryController::holdStart()
{
    // Dictation can be tried again after done; the command trial ends there, its text already
    // shortened. A hold during typing is refused, so it can't disturb a result still on its way.
    const bool mayStart = m_phase == Phase::idle || (m_phase == Phase::done && isDictation());
    if (!mayStart) {
        return;
    }
    setHint(std::nullopt);
    setField(QString());
    setPhase(Phase::listening);
    if (!isLive()) {
        return;
    }
    // The phase is already listening here, so an error raised while the bridge starts is accepted
    // by onError(); the cleared value itself is ignored there.
    m_dictation->setError(std::nullopt);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Set before runStart(), which runs at once up to its first suspension: an error raised in
    // that stretch makes onError() read this future to order its stop after the start.
    m_startTask = done->future();
    runStart(m_dictation, done);
}

void OnboardingTryController::holdEnd()
{
    // A release can come after an error has already returned the trial to idle; there is nothing
    // left to end then.
    if (m_phase != Phase::listening) {
        return;
    }
    setPhase(Phase::typing);
    if (!isLive()) {
        typeDemo();
        return;
    }
    // Takes the future out of the member, so that this hold's start isn't awaited again by a later
    // stop.
    std::optional<QFuture<void>> start = std::exchange(m_startTask, std::nullopt);
    finishLive(std::move(start));
}

QCoro::Task<> OnboardingTryController::finishLive(std::optional<QFuture<void>> start)
{
    QPointer self(this);
    QPointer<OnboardingDictation> dictation = m_dictation;
    const QString text = co_await stopAfter(dictation, std::move(start));
    // The controller may be gone after the wait, so self is tested before any member is read. A
    // phase other than typing means that an error ended the take meanwhile, and its text is
    // dropped.
    if (!self || m_phase != Phase::typing) {
        co_return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        setField(QString());
        setHint(tryText(QT_TRANSLATE_NOOP("OnboardingTryView",
                                          "Ничего не расслышали. Зажмите %1 и скажите фразу ещё раз."))
                    .arg(m_keyLabel));
        // The phase changes last, so whoever reacts to phaseChanged already reads the new hint and
        // field.
        setPhase(Phase::idle);
        co_return;
    }
    setField(trimmed);
    setPhase(Phase::done);
}

QCoro::Task<> OnboardingTryController::runStart(QPointer<OnboardingDictation> dictation,
                                                std::shared_ptr<QPromise<void>> done)
{
    if (dictation && dictation->start) {
        // The local copy lives in the coroutine's frame, so the callable outlasts the suspension
        // even if the bridge is destroyed meanwhile.
        const OnboardingDictation::Start start = dictation->start;
        co_await start();
    }
    // Finishes even when there was nothing to start; otherwise stopAfter() would wait on this
    // future for ever.
    done->finish();
}

QCoro::Task<QString> OnboardingTryController::stopAfter(QPointer<OnboardingDictation> dictation,
                                                        std::optional<QFuture<void>> start)
{
    if (start) {
        QFuture<void> started = *start;
        co_await started;
    }
    // Tested after the wait, because the bridge can disappear during it. The empty string then
    // reads as nothing heard in finishLive().
    if (!dictation || !dictation->stop) {
        co_return QString();
    }
    const OnboardingDictation::Stop stop = dictation->stop;
    const QString text = co_await stop();
    co_return text;
}

QCoro::Task<> OnboardingTryController::stopAndDrop(QPointer<OnboardingDictation> dictation,
                                                   std::optional<QFuture<void>> start)
{
    co_await stopAfter(std::move(dictation), std::move(start));
}

void OnboardingTryController::typeDemo()
{
    m_typingText = isDictation() ? phrase() : shortText();
    m_typingBoundaries = graphemeEnds(m_typingText);
    m_typed = 0;
    setField(QString());
    m_typer.stop();
    m_typer.start();
}

void OnboardingTryController::typeTick()
{
    const int count = int(m_typingBoundaries.size());
    // Five characters show as 2, 4, then 5, and the last tick ends the typing. With no boundaries
    // the first tick goes straight to done, and the zero check below avoids reading index -1.
    m_typed = std::min(m_typed + kCharactersPerTick, count);
    setField(m_typed == 0 ? QString() : m_typingText.left(m_typingBoundaries.at(m_typed - 1)));
    if (m_typed < count) {
        return;
    }
    m_typer.stop();
    setPhase(Phase::done);
}

void OnboardingTryController::onTranscript(const QString& transcript)
{
    // A partial transcript that arrives after the release is ignored, so it can't overwrite the
    // final text.
    if (isLive() && m_phase == Phase::listening) {
        setField(transcript);
    }
}

void OnboardingTryController::onError(const std::optional<QString>& error)
{
    if (!isLive() || !error) {
        return;
    }
    if (m_phase != Phase::listening && m_phase != Phase::typing) {
        return;
    }
    setHint(*error);
    stopAndDrop(m_dictation, m_startTask);
    setField(QString());
    // Leaving typing is also what makes a finishLive() still waiting discard its text instead of
    // replacing the hint's state with done.
    setPhase(Phase::idle);
}

void OnboardingTryController::setPhase(Phase phase)
{
    assignAndEmit(this, m_phase, phase, &OnboardingTryController::phaseChanged);
}

void OnboardingTryController::setField(const QString& field)
{
    assignAndEmit(this, m_field, field, &OnboardingTryController::fieldChanged);
}

void OnboardingTryController::setHint(const std::optional<QString>& hint)
{
    assignAndEmit(this, m_hint, hint, &OnboardingTryController::hintChanged);
}
