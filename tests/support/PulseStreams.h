#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The streams a process holds open on the PulseAudio server PULSE_SERVER names (or the default
// one): its playback streams (sink inputs) and recordings (source outputs), by their names.
namespace PulseStreams {

inline QStringList ofProcess(qint64 pid)
{
    QStringList names;
    for (const QString& kind : {QStringLiteral("sink-inputs"), QStringLiteral("source-outputs")}) {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), kind});
        if (!pactl.waitForFinished(10000))
            return {QStringLiteral("pactl did not answer")};
        // Each stream's properties list its media name before the process it belongs to.
        QString name;
        const QString owner = QStringLiteral("application.process.id = \"%1\"").arg(pid);
        for (const QString& line :
             QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString field = line.trimmed();
            if (field.startsWith(QLatin1String("media.name = ")))
                name = field.mid(13);
            else if (field == owner)
                names.append(name);
        }
    }
    return names;
}

} // namespace PulseStreams
