#include "Platform/Atspi/AtspiAccessibility.h"

#include "Platform/Atspi/AtspiBusTree.h"

#include <QMetaObject>

AtspiAccessibility::AtspiAccessibility(QObject* parent) : Accessibility(parent)
{
    qRegisterMetaType<AccessibleEvent>();
    m_thread.setObjectName(QStringLiteral("kestro.accessibility"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // The tree (and with it the bus connection) is made on the layer's thread.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_tree = new AtspiBusTree([this](const AccessibleEvent& event) { Q_EMIT objectEvent(event); });
        },
        Qt::BlockingQueuedConnection);
}

AtspiAccessibility::~AtspiAccessibility()
{
    std::deque<Request> left;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->closed = true;
        left.swap(m_queue->requests);
    }
    for (Request& request : left) {
        request.run(nullptr, AccessibilityFailure::ShutDown);
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            delete m_tree;
            m_tree = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void AtspiAccessibility::post(Request request)
{
    {
        const std::lock_guard lock(m_queue->mutex);
        if (!m_queue->closed) {
            m_queue->requests.push_back(std::move(request));
            request = {};
        }
    }
    if (request.run) {
        request.run(nullptr, AccessibilityFailure::ShutDown);
        return;
    }
    QMetaObject::invokeMethod(
        m_worker, [queue = m_queue, tree = m_tree] { runNext(*queue, *tree); }, Qt::QueuedConnection);
}

void AtspiAccessibility::runNext(Queue& queue, AtspiBusTree& tree)
{
    Request request;
    {
        const std::lock_guard lock(queue.mutex);
        if (queue.requests.empty()) {
            return;
        }
        request = std::move(queue.requests.front());
        queue.requests.pop_front();
    }
    if (Accessibility::Clock::now() >= request.deadline) {
        request.run(nullptr, AccessibilityFailure::TimedOut);
        return;
    }
    tree.begin(request.deadline);
    request.run(&tree, AccessibilityFailure::Unavailable);
}
