#pragma once

#include "Platform/PointerPosition.h"

// A pointer moved by the test: moveTo() reports the motion while followed.
class FakePointerPosition : public PointerPosition
{
public:
    void follow(bool on) override { m_following = on; }
    QPoint position() const override { return m_position; }

    bool isFollowing() const { return m_following; }
    void moveTo(QPoint position)
    {
        m_position = position;
        if (m_following) {
            emit moved();
        }
    }

private:
    QPoint m_position;
    bool m_following = false;
};
