#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// The test text client (kestro-test-text-client) as a child process: its window (X11's, unless
// started as a native Wayland client) and its text as it last reported them. Destruction ends the
// process.
class TextClient
{
public:
    TextClient();
    ~TextClient();
    TextClient(const TextClient&) = delete;
    TextClient& operator=(const TextClient&) = delete;

    // The environment it starts in; the session's own on X11 (its X display) unless told.
    void setEnvironment(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
    }
    bool start();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    std::optional<quint64> window() const { return m_window; }
    QString text() const { return m_text; }
    QByteArray errors() const { return m_errors; }

private:
    void readReports();

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    std::optional<quint64> m_window;
    QString m_text;
};
