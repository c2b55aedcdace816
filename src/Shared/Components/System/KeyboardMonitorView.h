#pragma once

#include <QWidget>

#include <functional>

// Reports the presses and releases of one key while this application is active and the view
// exists; the key's events are kept from the other widgets. The same two modes as the global
// monitor: an ordinary key (auto-repeats are kept back but not reported) or a modifier key of
// ModifierKeyMapping (another key code watches nothing). Unlike the global monitor it reports the
// key also with Super held. Callbacks are queued and fixed at creation.
class KeyboardMonitorView : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    KeyboardMonitorView(quint16 keyCode, bool usesFlagsChanged, Callback onKeyDown, Callback onKeyUp,
                        QWidget* parent = nullptr);
    ~KeyboardMonitorView() override;

    // Watches another key or mode; the callbacks stay.
    void update(quint16 keyCode, bool usesFlagsChanged);
    bool isWatching() const { return m_filtering; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install();
    void remove();
    void queue(const Callback& callback);

    quint16 m_keyCode;
    bool m_usesFlagsChanged;
    Callback m_onKeyDown;
    Callback m_onKeyUp;
    bool m_filtering = false;
};
