#pragma once

#include <QList>
#include <QString>

// A language dictation can be recognised in. The id is what the server receives: "auto" leaves
// the choice to the server, the others are ISO 639-1 codes.
struct TranscriptionLanguage
{
    QString id;
    QString displayName;

    // The "auto" entry ("auto" itself is a C++ keyword).
    static TranscriptionLanguage automatic();
    // "auto" first, then sixty languages sorted by their English names.
    static const QList<TranscriptionLanguage>& all();

    friend bool operator==(const TranscriptionLanguage&, const TranscriptionLanguage&) = default;
};
