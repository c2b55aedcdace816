/*
 * Holds a running flag and signals its changes; setting the value it already has is silent.
 */
#pragma once

#include "Platform/CompositorStatus.h"

// A compositor a test starts and stops at will.
class FakeCompositorStatus : public CompositorStatus
{
    Q_OBJECT

public:
    explicit FakeCompositorStatus(bool running = true, QObject* parent = nullptr)
        : CompositorStatus(parent), m_running(running)
    {}

    bool isRunning() const override { return m_running; }

    void setRunning(bool running)
    {
        if (running == m_running) {
            return;
        }
        // Stored before the signal, so a slot that asks isRunning() gets the value it was sent.
        m_running = running;
        Q_EMIT runningChanged(running);
    }

private:
    bool m_running;
};
