#pragma once

struct MeetingPageContext;
class MediaComposer;
class StorageTransfer;
class UrlOpener;

// Gives the meeting page its file exports (media through the composer, documents as PDFs), the
// save dialog and the reveal of a saved file: the desktop's file manager selects it
// (org.freedesktop.FileManager1 on the session bus), or, without one, the URL opener shows its
// folder.
class MeetingExportBindings
{
public:
    static void install(MeetingPageContext& page, StorageTransfer& storage, const MediaComposer& composer,
                        UrlOpener& opener);
};
