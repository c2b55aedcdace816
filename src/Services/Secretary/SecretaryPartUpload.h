#pragma once

#include "Core/Base/Result.h"
#include "Services/Secretary/SecretaryAPIClient.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The one road of a recorded file to the meeting service as a part of a meeting: the part is
// registered (its upload plan read by SecretaryPartPlan), its bytes go to the pre-signed storage
// addresses (one PUT streamed from disk, or pieces asked for in batches and sent one at a time)
// and the part is completed, listing each piece's tag once, in order. A completion the server
// refuses as "ALREADY_UPLOADED" counts as done.
//
// The upload resumes from the state it is given: a registered part is not registered again, a
// piece that has a tag is not sent again, and every finished step is handed to onStep before
// the next request, for the caller to keep. A part of that state the server no longer knows (it
// answers 404 for the part's addresses or its completion: lost, or expired unfinished) is
// registered anew and the whole file sent into the new one; the new part, with no piece sent,
// reaches onStep in one step, so a kept state never mixes the tags of two parts.
class SecretaryPartUpload
{
public:
    struct File
    {
        QString kind; // "audio", "mic", "system" or "video"
        QString path;
        std::optional<qint64> partIndex; // the server's index of the audio part this file joins
        std::optional<double> startOffset;
    };

    struct State
    {
        std::optional<QString> partID;
        std::optional<qint64> serverIndex; // known once registered in this run
        std::optional<qint64> pieceSize;   // set for a part sent in pieces
        QMap<QString, QString> etags;      // decimal piece number -> the storage's ETag, verbatim
        std::optional<QString> remotePath; // the path of the file's storage address
        std::optional<QString> singleURL;  // the registration's single address, for this run only
    };

    using Step = std::function<void(const State&)>;
    // The running total of the file's bytes sent.
    using Sent = std::function<void(qint64 sent)>;

    static constexpr qsizetype kPiecesPerRequest = 20;

    // The content type a file of this kind is sent with.
    static QString contentType(const QString& kind);

    // The bytes go by the client's storage road (RestClient::storage()); onSent gets the bytes of
    // this file sent so far.
    static QCoro::Task<Result<State, SecretaryError>>
    upload(SecretaryAPIClient client, QString ref, File file, State state, Step onStep, Sent onSent);
};
