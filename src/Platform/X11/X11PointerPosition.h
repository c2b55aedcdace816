#pragma once

#include "Platform/PointerPosition.h"

#include <QByteArray>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The pointer followed through XInput2 raw motion events selected on the root window of a private
// X connection, on the owner's thread: the connection is quiet while the pointer rests, and a burst
// of motion is read at most once a frame, with one query of the pointer's place. Not followed, or
// without XInput2, each read asks the server (through Qt's own connection).
class X11PointerPosition : public PointerPosition
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11PointerPosition(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11PointerPosition() override;

    void follow(bool on) override;
    QPoint position() const override;

    static constexpr int kFrameMs = 16;

private:
    bool open();
    void select(bool motion);
    void readMotion();
    QPoint query() const;

    QByteArray m_displayName;
    void* m_display = nullptr;
    bool m_following = false;
    bool m_openFailed = false;
    QPoint m_position;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_frame;
};
