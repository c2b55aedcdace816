#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>

class DSDot;
class DSLabel;
class DSPulse;
class SecretaryStore;

// The meetings section's one recording control, a dark capsule with a red dot: "Начать запись"
// while nothing records, "Остановить · mm:ss" while the recording window is open and "Открыть
// запись · mm:ss" while it is closed. A click is the store's recordButtonTapped(), which starts,
// stops or brings the window back; the button only mirrors the store.
class RecordButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RecordButton(SecretaryStore& store, QWidget* parent = nullptr);

    // The label for a store state: the clock follows the elapsed seconds.
    static QString labelFor(const std::optional<int>& recordingSeconds, bool windowOpen);
    QString label() const;
    bool isPulsing() const;
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void render();

    QPointer<SecretaryStore> m_store;
    DSLabel* m_text;
    DSDot* m_dot;
    DSPulse* m_pulse;
    bool m_hovered = false;
    bool m_wasRecording = false;
    // Starting and stopping ease the fill over 0.2 s; hovering changes it at once.
    QVariantAnimation m_recordingFill;
};
