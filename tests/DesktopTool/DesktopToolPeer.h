#pragma once

#include "BuildTreePath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

// The folder the stand-in desktop tool answers from and records its runs in.
class DesktopToolPeer
{
public:
    explicit DesktopToolPeer(const char* program) : m_program(buildTreePath(program))
    {
        qputenv("KESTRO_TEST_DESKTOP_TOOL_DIR", m_folder.path().toLocal8Bit());
    }

    QString program() const { return m_program; }
    QString folder() const { return m_folder.path(); }

    void put(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder.filePath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    void drop(const QString& name) { QFile::remove(m_folder.filePath(name)); }

    // Every run so far: {"args": [...], "session": value or null}.
    QList<QJsonObject> calls() const
    {
        // Without a log there has been no run yet, or none since clearCalls(), and the list is
        // empty.
        QFile file(m_folder.filePath(QStringLiteral("calls.jsonl")));
        QList<QJsonObject> calls;
        if (!file.open(QIODevice::ReadOnly)) {
            return calls;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            // A newline at the end of the log leaves an empty last piece after the split.
            if (!line.isEmpty()) {
                calls.append(QJsonDocument::fromJson(line).object());
            }
        }
        return calls;
    }
    QStringList arguments(const QJsonObject& call) const
    {
        QStringList list;
        for (const QJsonValue& value : call.value(QLatin1String("args")).toArray()) {
            list.append(value.toString());
        }
        return list;
    }
    // The runs whose first arguments are these.
    QList<QJsonObject> callsOf(const QStringList& start) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& call : calls()) {
            // A run with fewer arguments than start gives a shorter list and does not match; an
            // empty start matches every run.
            if (arguments(call).mid(0, start.size()) == start) {
                found.append(call);
            }
        }
        return found;
    }
    void clearCalls() { QFile::remove(m_folder.filePath(QStringLiteral("calls.jsonl"))); }

private:
    QTemporaryDir m_folder;
    QString m_program;
};
