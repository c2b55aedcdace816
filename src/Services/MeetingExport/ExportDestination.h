#pragma once

#include "Core/Base/Result.h"

#include <QString>

// Where an export writes: a hidden temporary file in the destination's folder, moved over the
// destination in one step once the file is complete. Until then a file already at the
// destination stays as it was; a temporary file never committed is removed with this object.
class ExportDestination
{
public:
    explicit ExportDestination(QString destination);
    ~ExportDestination();
    ExportDestination(const ExportDestination&) = delete;
    ExportDestination& operator=(const ExportDestination&) = delete;

    const QString& temporaryPath() const { return m_temporary; }
    // Replaces the destination with the temporary file. The error is the system's description.
    Result<void, QString> commit();

private:
    QString m_destination;
    QString m_temporary;
    bool m_committed = false;
};
