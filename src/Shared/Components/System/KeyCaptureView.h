#pragma once

#include <QWidget>

class QKeyEvent;

// Lets the user choose the push-to-talk key by pressing it. While capturing it takes the next key
// pressed in this application's windows (any key, Escape included), sets keyCode and
// usesFlagsChanged (true for a key of ModifierKeyMapping, which is watched as a modifier) and turns
// capturing off. Modifier and lock keys are pressed and released on their own without being
// captured unless they are in the table; every one of their events is kept from the widgets while
// capturing. lastEventInfo describes the last key event handled, for diagnostics.
//
// The control draws nothing and lets clicks through; its host shows the prompt and the key name.
// Writes from key events are queued, so the host sees them after the event has been handled.
class KeyCaptureView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isCapturing READ isCapturing WRITE setCapturing NOTIFY capturingChanged)
    Q_PROPERTY(quint16 keyCode READ keyCode WRITE setKeyCode NOTIFY keyCodeChanged)
    Q_PROPERTY(
        bool usesFlagsChanged READ usesFlagsChanged WRITE setUsesFlagsChanged NOTIFY usesFlagsChangedChanged)
    Q_PROPERTY(QString lastEventInfo READ lastEventInfo NOTIFY lastEventInfoChanged)

public:
    explicit KeyCaptureView(QWidget* parent = nullptr);
    ~KeyCaptureView() override;

    bool isCapturing() const { return m_capturing; }
    quint16 keyCode() const { return m_keyCode; }
    bool usesFlagsChanged() const { return m_usesFlagsChanged; }
    QString lastEventInfo() const { return m_lastEventInfo; }

    // Turning capture on clears lastEventInfo; turning it off keeps the key as it was.
    void setCapturing(bool capturing);
    void setKeyCode(quint16 keyCode);
    void setUsesFlagsChanged(bool usesFlagsChanged);

Q_SIGNALS:
    void capturingChanged(bool capturing);
    void keyCodeChanged(quint16 keyCode);
    void usesFlagsChangedChanged(bool usesFlagsChanged);
    void lastEventInfoChanged(const QString& info);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
    bool handleModifier(const QKeyEvent& event, quint16 code);
    void setLastEventInfo(const QString& info);
    void capture(quint16 code, bool usesFlags);

    bool m_capturing = false;
    bool m_filtering = false;
    quint16 m_keyCode = 0;
    bool m_usesFlagsChanged = false;
    QString m_lastEventInfo;
};
