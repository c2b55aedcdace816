#pragma once

#include "Services/Secretary/SecretaryError.h"

#include <QCoreApplication>
#include <QString>

// What the user reads about a failed upload or hand-over of a recording: the reason as a clause of
// the interface language ("нет связи с сервером"), chosen by the error's kind and never its
// technical detail, and the line for the log, which keeps the detail and the server's code.
class MeetingUploadFailure
{
    Q_DECLARE_TR_FUNCTIONS(MeetingUploadFailure)

public:
    static QString reason(const SecretaryError& error);
    // "kind: detail [code]", without any address or token.
    static QString logLine(const SecretaryError& error);
};
