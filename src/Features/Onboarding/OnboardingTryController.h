#pragma once

#include "Features/Onboarding/OnbDictationPill.h"
#include "Features/Onboarding/OnboardingDictation.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class KeyboardMonitorView;

// The logic of the wizard's two trials. In the dictation trial the user holds the push-to-talk key
// (or the drawn key), speaks and lets go; with a live bridge the real dictation runs and its text
// is shown, otherwise a prepared sentence is typed out. The command trial starts from a selected
// text and always types its shortened version. Phases: idle → listening (held) → typing (released:
// being recognised or typed) → done; a dictation error or an empty result returns to idle with a
// hint. A stop never runs before the start it follows has returned, and every late answer is
// dropped by the phase it finds. Main thread only.
class OnboardingTryController : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        dictation,
        command,
    };

    enum class Phase
    {
        idle,
        listening,
        typing,
        done,
    };

    static constexpr int kTypingIntervalMs = 24;
    static constexpr int kCharactersPerTick = 2;

    static QString phrase();
    static QString commandText();
    static QString shortText();

    OnboardingTryController(Kind kind, QString keyLabel, quint16 keyCode, bool keyUsesFlags,
                            OnboardingDictation& dictation, QObject* parent = nullptr);
    ~OnboardingTryController() override;

    Kind kind() const { return m_kind; }
    QString keyLabel() const { return m_keyLabel; }
    Phase phase() const { return m_phase; }
    QString field() const { return m_field; }
    std::optional<QString> hint() const { return m_hint; }
    bool isDictation() const { return m_kind == Kind::dictation; }
    bool isLive() const;
    // Whether the push-to-talk key is being watched (the trial is shown and the key can be watched).
    bool isWatchingKey() const;

    QString statusTitle() const;
    QString statusCaption() const;
    OnbDictationPill::State pillState() const;
    std::optional<float> pillAmplitude() const;
    OnboardingDictation& dictation() const { return *m_dictation; }

    // The trial came on screen: the notes text for its kind, the key watched.
    void appear();
    // The trial left the screen: typing and key watching end, a live take still held is stopped.
    // Only the first call after appear() does anything.
    void disappear();

    // The watched key went down (true) or up; a repeated state changes nothing.
    void setKey(bool held);
    void holdStart();
    void holdEnd();

signals:
    void phaseChanged(OnboardingTryController::Phase phase);
    void fieldChanged(const QString& field);
    void hintChanged(const std::optional<QString>& hint);

private:
    void setPhase(Phase phase);
    void setField(const QString& field);
    void setHint(const std::optional<QString>& hint);
    void typeDemo();
    void typeTick();
    void onTranscript(const QString& transcript);
    void onError(const std::optional<QString>& error);
    QCoro::Task<> finishLive(std::optional<QFuture<void>> start);

    static QCoro::Task<> runStart(QPointer<OnboardingDictation> dictation,
                                  std::shared_ptr<QPromise<void>> done);
    static QCoro::Task<> stopAndDrop(QPointer<OnboardingDictation> dictation,
                                     std::optional<QFuture<void>> start);
    static QCoro::Task<QString> stopAfter(QPointer<OnboardingDictation> dictation,
                                          std::optional<QFuture<void>> start);

    Kind m_kind;
    QString m_keyLabel;
    quint16 m_keyCode;
    bool m_keyUsesFlags;
    QPointer<OnboardingDictation> m_dictation;
    Phase m_phase = Phase::idle;
    QString m_field;
    std::optional<QString> m_hint;
    bool m_keyDown = false;
    bool m_appeared = false;
    std::optional<QFuture<void>> m_startTask;
    std::unique_ptr<KeyboardMonitorView> m_keyMonitor;
    QTimer m_typer;
    QString m_typingText;
    QList<int> m_typingBoundaries;
    int m_typed = 0;
    QList<QMetaObject::Connection> m_bridgeConnections;
};
