#pragma once

#include <QCoroSignal>
#include <QObject>

// Holds awaiting coroutines until the test opens it; an open gate lets them through at once.
class AsyncGate : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<> pass()
    {
        if (!m_closed) {
            co_return;
        }
        ++waiting;
        co_await qCoro(this, &AsyncGate::opened);
        --waiting;
    }

    void close() { m_closed = true; }
    void open()
    {
        m_closed = false;
        emit opened();
    }

    int waiting = 0;

signals:
    void opened();

private:
    bool m_closed = false;
};
