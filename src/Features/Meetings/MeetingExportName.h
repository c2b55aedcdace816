#pragma once

#include <QString>

// The file name a save dialog proposes for a meeting's download, made from its title: the path
// separator "/" becomes "-" and control characters are left out, so the name is one plain file name.
class MeetingExportName
{
public:
    // "<title>.<extension>" for the audio and video files.
    static QString media(const QString& title, const QString& extension);
    // "<title> — <word>.pdf" for the report and transcript documents.
    static QString document(const QString& title, const QString& word);
    static QString cleanTitle(const QString& title);
};
