/*
 * Runs the text client as a child process and turns its line-by-line JSON output into the last
 * reported window and text. The reports are read from a QProcess signal, so a caller has to let Qt
 * process events for the values to move on.
 */
#include "TextClient.h"

#include "BuildTreePath.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kReplyCeilingMs = 10000;

} // namespace

TextClient::TextClient()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(environment);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readReports(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
                     [this] { m_errors += m_process.readAllStandardError(); });
}

TextClient::~TextClient()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.kill();
    // m_process is the first member and so the last destroyed, after the buffers its handlers
    // write to; ending the child here lets late output arrive while they exist.
    m_process.waitForFinished(kReplyCeilingMs);
}

bool TextClient::start()
{
    m_process.start(buildTreePath(KESTRO_TEST_TEXT_CLIENT), {});
    return m_process.waitForStarted(kReplyCeilingMs);
}

// One JSON object a line: {"window": "<id>"} once, then {"text": "..."} after every change.
void TextClient::readReports()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end = m_pending.indexOf('\n');
    // A read can end inside a line: `{"text":"a"}\n{"te` gives one report and leaves `{"te` in
    // m_pending for the next read.
    while (end >= 0) {
        const QJsonObject report = QJsonDocument::fromJson(m_pending.left(end)).object();
        m_pending.remove(0, end + 1);
        if (report.contains(QLatin1String("window"))) {
            bool ok = false;
            const quint64 window = report.value(QLatin1String("window")).toString().toULongLong(&ok);
            if (ok) {
                m_window = window;
            }
        }
        if (report.contains(QLatin1String("text"))) {
            m_text = report.value(QLatin1String("text")).toString();
        }
        end = m_pending.indexOf('\n');
    }
}
