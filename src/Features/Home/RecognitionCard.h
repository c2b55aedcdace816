#pragma once

#include "Models/TranscriptionRecord.h"

#include <QWidget>

class Clipboard;
class DSHoverTracker;
class RecognitionCopyButton;
class RecognitionText;

// One dictation of the home screen: its time, its length and its text on two lines, on a card
// that rises under the pointer. The copy pill in its corner shows while the pointer is over the
// card and for 1.4 s after a copy, which puts the whole text on the clipboard.
class RecognitionCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCopiedMs = 1400;

    RecognitionCard(const TranscriptionRecord& record, Clipboard& clipboard, QWidget* parent = nullptr);

    const TranscriptionRecord& record() const { return m_record; }
    RecognitionCopyButton* copyButton() const { return m_copy; }
    RecognitionText* textView() const { return m_text; }
    bool isCopied() const { return m_copied; }
    bool isCopyShown() const;

    void copy();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCopied(bool copied);
    void reveal();

    TranscriptionRecord m_record;
    Clipboard& m_clipboard;
    RecognitionText* m_text;
    RecognitionCopyButton* m_copy;
    bool m_hovered = false;
    bool m_copied = false;
};
