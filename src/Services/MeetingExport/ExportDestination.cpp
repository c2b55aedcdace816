/*
 * Lets an export write beside its destination and take that place by a rename. Leaving without a
 * successful commit() makes the destructor delete the temporary file.
 */
#include "Services/MeetingExport/ExportDestination.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

ExportDestination::ExportDestination(QString destination) : m_destination(std::move(destination))
{
    const QFileInfo info(m_destination);
    // For report.pdf the temporary name is .report.pdf.part-, twelve hexadecimal digits, then
    // .pdf.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The destination's own extension stays last: muxers check it.
    m_temporary =
        info.dir().filePath(QStringLiteral(".%1.part-%2.%3").arg(info.fileName(), tag, info.suffix()));
}

ExportDestination::~ExportDestination()
{
    if (!m_committed) {
        QFile::remove(m_temporary);
    }
}

Result<void, QString> ExportDestination::commit()
{
    if (!QFileInfo(m_temporary).isFile()) {
        return makeError(QStringLiteral("the file was not written"));
    }
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_destination);
    if (std::rename(from.constData(), to.constData()) != 0) {
        return makeError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Set only after the rename, so a failed one still leaves the cleanup to the destructor.
    m_committed = true;
    return {};
}
