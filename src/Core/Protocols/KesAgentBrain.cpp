/*
 * Trims step reports to one line before signalling them, while answers pass on unchanged, even
 * empty ones.
 */
#include "Core/Protocols/KesAgentBrain.h"

KesAgentBrain::~KesAgentBrain() = default;

QString KesAgentBrain::stepLine(const QString& report)
{
    const auto newline = report.indexOf(QLatin1Char('\n'));
    QString line = newline < 0 ? report : report.left(newline);
    // A report "a\r\nb" gives "a"; one that begins with a newline gives nothing.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line.left(kStepLineLength);
}

void KesAgentBrain::reportStep(const QString& report)
{
    const QString line = stepLine(report);
    if (!line.isEmpty())
        emit stepReported(line);
}

void KesAgentBrain::reportAnswer(const QString& answer)
{
    emit answeredUnasked(answer);
}
