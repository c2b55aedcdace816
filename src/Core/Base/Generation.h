#pragma once

#include <QtGlobal>

// Cancels superseded asynchronous work without cancelling the work itself: an operation takes a
// ticket when it starts and, after every co_await, drops its result unless the ticket is still
// the current one. Starting anew (next()) or invalidate() makes every older ticket stale.
//
// The companion idiom for object lifetime across co_await, used by every member coroutine:
//
//   QCoro::Task<> Foo::load()
//   {
//       QPointer self(this);
//       const auto ticket = m_generation.next();
//       auto reply = co_await m_client.fetch();
//       if (!self || !m_generation.isCurrent(ticket)) {
//           co_return;   // object gone or superseded: touch nothing
//       }
//       ...
//   }
class Generation
{
public:
    using Ticket = quint64;

    Ticket next() { return ++m_current; }
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }
    void invalidate() { ++m_current; }

private:
    Ticket m_current = 0;
};
