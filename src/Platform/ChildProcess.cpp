#include "Platform/ChildProcess.h"

QString ChildExit::description() const
{
    switch (kind) {
    case Kind::Exited:
        return QStringLiteral("exited with code %1").arg(code);
    case Kind::Signaled:
        return QStringLiteral("killed by signal %1").arg(signal);
    case Kind::FailedToStart:
        return QStringLiteral("did not start: %1").arg(reason);
    case Kind::Stopped:
    case Kind::TimedOut: {
        const QString ending = signal != 0 ? QStringLiteral("by signal %1").arg(signal)
                                           : QStringLiteral("with code %1").arg(code);
        return (kind == Kind::Stopped ? QStringLiteral("stopped ") : QStringLiteral("timed out, stopped ")) +
               ending;
    }
    }
    return {};
}

QDebug operator<<(QDebug debug, const ChildExit& exit)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << exit.description();
    return debug;
}
