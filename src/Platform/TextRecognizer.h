#pragma once

#include "Core/Base/Result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// One line of text found in a picture, with its box in the picture's pixels (origin top left).
struct RecognizedLine
{
    QString text;
    QRect box;

    bool operator==(const RecognizedLine&) const = default;
};

// Finds the lines of text in a picture (Russian and English). A call blocks for as long as the
// recognition takes, so it never runs on the main thread; an implementation may be called from
// any thread and serialises its calls itself.
class TextRecognizer
{
public:
    virtual ~TextRecognizer() = default;

    // The lines in the order the recognition found them; an error text when it could not run.
    virtual Result<QList<RecognizedLine>, QString> recognize(const QImage& image) = 0;
    // Lets go of what the recognition keeps between calls (its engine and language data); the next
    // call sets it up again. Waits for a recognition under way.
    virtual void release() = 0;
};
