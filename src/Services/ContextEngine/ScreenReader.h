#pragma once

#include "Core/Base/Result.h"
#include "Platform/ScreenCaptureTarget.h"
#include "Platform/TextRecognizer.h"

#include <QStringList>

#include <optional>

class ScreenCaptureSource;

// Reads the text a window of another application shows: finds the process's window, takes one
// picture of it, recognises its lines and puts them in reading order (top to bottom, left to
// right). Every call blocks for the capture and the recognition: it runs on a worker thread,
// never the main thread.
class ScreenReader
{
public:
    enum class Failure
    {
        NoPermission, // the session lets no application capture other windows
        NoWindow,     // the process shows no window that qualifies
        Other,        // the capture or the recognition failed: see the description
    };
    struct Error
    {
        Failure failure = Failure::Other;
        QString description;
    };

    // `canCapture`: whether the session allows capturing other applications' windows (X11 does,
    // a Wayland session does not).
    ScreenReader(ScreenCaptureSource& capture, TextRecognizer& recognizer, bool canCapture);

    bool hasPermission() const { return m_canCapture; }
    Result<QStringList, Error> readWindow(qint64 pid, const std::optional<QString>& title) const;
    // Lets the recognition give back what it keeps between readings; the next reading sets it up
    // again. Blocks while a reading runs, like readWindow().
    void releaseRecognition() const { m_recognizer.release(); }

    // The window to read among the listed ones: a window of the process larger than 100×100
    // pixels, the first with exactly this title, else the largest (the first of equal ones).
    static std::optional<ScreenCaptureTarget> chooseWindow(const QList<ScreenCaptureTarget>& targets,
                                                           qint64 pid, const std::optional<QString>& title);
    // The lines sorted into reading order: a line whose vertical centre lies more than 0.5 % of the
    // picture's height above another's comes first; otherwise the one further left. Lines that
    // compare neither way keep the recognition's order.
    static QList<RecognizedLine> readingOrder(QList<RecognizedLine> lines, int imageHeight);

private:
    Result<QImage, QString> grab(const ScreenCaptureTarget& target) const;

    ScreenCaptureSource& m_capture;
    TextRecognizer& m_recognizer;
    bool m_canCapture;
};
