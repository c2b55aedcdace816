#pragma once

#include "Core/Base/CancelToken.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"
#include "Shared/Components/MeetingPlayerHosting.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class QWidget;

// What the meeting page takes from around it besides the store: the clipboard, and the parts other
// screens build (the player card, the chat dock, the share sheet, the file exports and the save
// dialog). A part left empty leaves its place on the page empty or its control unavailable.
struct MeetingPageContext
{
    enum class MediaKind
    {
        audio,
        video
    };
    enum class DocumentKind
    {
        report,
        transcript
    };

    Clipboard* clipboard = nullptr;
    // The player card and its clock for one meeting.
    std::function<std::unique_ptr<MeetingPlayerHosting>(const Meeting&)> makePlayer;
    // The chat about one meeting, under the page's scrolling column.
    std::function<QWidget*(const Meeting&)> makeChatDock;
    // The share-by-link sheet; `done` closes it.
    std::function<QWidget*(const Meeting&, std::function<void()> done)> makeShareSheet;
    // Writes the meeting's media to the file, reporting the share done so far (0 to 1); the
    // error's text on failure. A cancelled export ends without a text and without the file.
    std::function<QCoro::Task<std::optional<QString>>(MeetingPlayback, MediaKind, QString,
                                                      std::function<void(double share)>, CancelToken)>
        exportMedia;
    // Writes the report or the transcript as a PDF; the error's text on failure.
    std::function<std::optional<QString>(const Meeting&, DocumentKind, const QString&)> exportDocument;
    // Asks where to save: a proposed name and a name filter; nothing when the user cancels.
    std::function<std::optional<QString>(QWidget* parent, const QString& proposedName, const QString& filter)>
        chooseSavePath;
    // Shows the saved file in the file manager.
    std::function<void(const QString& path)> revealFile;
};
