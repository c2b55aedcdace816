#pragma once

#include "Platform/Accessibility.h"

#include <QThread>

#include <deque>
#include <memory>
#include <mutex>

class AtspiBusTree;

// The accessibility layer over AT-SPI2 (see Accessibility for the contract). Its thread,
// "kestro.accessibility", runs an event loop and owns the bus connection (AtspiBusTree); requests
// wait in a queue of their own and run there one at a time. No libatspi and no GLib main context
// is involved: the bus is spoken through QtDBus, so nothing of the layer is ever dispatched by the
// main thread's event loop.
//
// Destroying the layer lets the running request finish (it is bounded by its deadline), answers
// the queued ones ShutDown and joins the thread.
class AtspiAccessibility : public Accessibility
{
    Q_OBJECT

public:
    explicit AtspiAccessibility(QObject* parent = nullptr);
    ~AtspiAccessibility() override;

protected:
    void post(Request request) override;

private:
    struct Queue
    {
        std::mutex mutex;
        std::deque<Request> requests;
        bool closed = false;
    };

    // On the layer's thread: runs the oldest queued request.
    static void runNext(Queue& queue, AtspiBusTree& tree);

    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    QThread m_thread;
    // Lives on m_thread; the context requests are run in.
    QObject* m_worker = nullptr;
    AtspiBusTree* m_tree = nullptr;
};
