#pragma once

#include "BuildTreePath.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTest>

#include <functional>
#include <optional>

// A test program that reports on stdout, one JSON object a line (the test text client, the test
// island): the latest value of each key it reported. It is killed at destruction.
class ReportingProgram
{
public:
    static constexpr int kCeilingMs = 30000;

    ~ReportingProgram()
    {
        m_process.kill();
        m_process.waitForFinished(kCeilingMs);
    }

    // Starts the program, a path relative to the test's executable.
    bool start(const char* program, const QProcessEnvironment& environment, const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(buildTreePath(program), arguments);
        return m_process.waitForStarted(kCeilingMs);
    }

    // Waits until the condition holds, reading the reports meanwhile; whether it came to hold.
    bool waitFor(const std::function<bool()>& done, int ceilingMs = kCeilingMs)
    {
        const QDeadlineTimer deadline(ceilingMs);
        while (!done() && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTest::qWait(20);
            readReports();
        }
        readReports();
        return done();
    }

    // Writes one JSON object as a line to the program's standard input.
    void tell(const QJsonObject& object)
    {
        m_process.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    }

    QJsonValue latest(const QString& key) const { return m_latest.value(key); }
    QString text() const { return latest(QStringLiteral("text")).toString(); }
    // A frame reported as [x, y, width, height]; none before the first report.
    std::optional<QRect> frameOf(const QString& key) const
    {
        const QJsonArray frame = latest(key).toArray();
        if (frame.size() != 4) {
            return std::nullopt;
        }
        return QRect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
    }
    QByteArray errors() { return m_process.readAllStandardError(); }
    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    void readReports()
    {
        while (m_process.canReadLine()) {
            const QJsonObject report = QJsonDocument::fromJson(m_process.readLine()).object();
            for (auto it = report.begin(); it != report.end(); ++it) {
                m_latest.insert(it.key(), it.value());
            }
        }
    }

    QProcess m_process;
    QJsonObject m_latest;
};
