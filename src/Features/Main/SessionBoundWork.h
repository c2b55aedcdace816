#pragma once

#include <QCoroTask>

// Work a store of the signed-in session must bring to an end before the session is let go (a
// meeting still recording writes its manifest, a pending upload is put where the next session
// finds it). Sign-out awaits finish() of every such store before the stores are released.
class SessionBoundWork
{
public:
    virtual ~SessionBoundWork() = default;

    virtual QCoro::Task<> finish() = 0;
};
