#include "Services/CodingAgents/Drivers/ClaudeJournal.h"

#include "Platform/AppPaths.h"
#include "Services/CodingAgents/Drivers/ClaudeEvent.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

ClaudeJournal::ClaudeJournal(QString dir, Clock clock) : m_dir(std::move(dir)), m_clock(std::move(clock))
{
    AppPaths::ensureFolder(m_dir, true);
    prune();
}

QString ClaudeJournal::defaultDir()
{
    return ClaudeLaunchMaker::defaultWorkDir() + QStringLiteral("/journal");
}

void ClaudeJournal::prune()
{
    const QDateTime cutoff = m_clock().addSecs(-kKeepSeconds);
    const QFileInfoList entries =
        QDir(m_dir).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("jsonl")) {
            continue;
        }
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified < cutoff) {
            QFile::remove(entry.filePath());
        }
    }
}

void ClaudeJournal::raw(const QByteArray& line)
{
    write(line + '\n');
}

void ClaudeJournal::note(const QString& event, const QVariantMap& fields)
{
    QJsonObject record = QJsonObject::fromVariantMap(fields);
    record.insert(QStringLiteral("kes"), event);
    record.insert(QStringLiteral("at"), m_clock().toUTC().toString(Qt::ISODate));
    write(ClaudeInput::line(record));
}

void ClaudeJournal::write(const QByteArray& record)
{
    const QString day = m_clock().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    if (day != m_day || !m_file.isOpen()) {
        m_file.close();
        m_day = day;
        m_file.setFileName(m_dir + QLatin1Char('/') + day + QStringLiteral(".jsonl"));
        // A new day file is made private as it is created.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return;
        }
    }
    m_file.write(record);
    m_file.flush();
}
