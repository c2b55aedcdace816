#pragma once

#include "Shared/Styles/Controls/DSHoverLift.h"

class DSHoverReveal;
class DSLabel;
class DSSurfaceFrame;

// A sample dictation result of the motion playground: the time line and up to two lines of
// text on a card that lifts under the pointer, with a copy chip that slides into the top-right
// corner while hovered. The chip does nothing; the row reports nothing.
class RecognitionRow : public DSHoverLift
{
    Q_OBJECT

public:
    static constexpr int kChipInset = 12;

    explicit RecognitionRow(const QString& text, QWidget* parent = nullptr);

    // The three sample texts of the playground, in order.
    static const QStringList& sampleTexts();

    QString text() const { return m_text; }
    DSLabel* textLabel() const { return m_textLabel; }
    DSSurfaceFrame* chip() const { return m_chip; }
    bool isChipShown() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChip();

    QString m_text;
    DSLabel* m_textLabel;
    DSSurfaceFrame* m_chip;
    DSHoverReveal* m_chipReveal;
};
