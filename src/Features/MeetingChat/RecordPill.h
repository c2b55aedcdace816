#pragma once

#include "Models/Meetings/Meeting.h"
#include "Shared/Styles/DSShadow.h"

#include <QAbstractButton>
#include <QPointer>

class DSPulse;
class DSTween;
class SecretaryStore;

// The capsule at the front of the chat's input row. While nothing records it offers to record more
// into this meeting ("Дописать", a brand-coloured ring and dot); while any recording runs the mark
// turns red, the dot breathes and the label is the recording's clock, and a click stops that
// recording (window open) or brings its window back (window collapsed). It mirrors the store and
// keeps no state of its own; compact (while the chat card is open) it is the mark alone.
class RecordPill : public QAbstractButton
{
    Q_OBJECT

public:
    RecordPill(SecretaryStore& store, Meeting meeting, bool compact, QWidget* parent = nullptr);

    // The meeting as the store holds it now (its title and notes go into a continued recording).
    void setMeeting(const Meeting& meeting) { m_meeting = meeting; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // "Дописать", or the clock of the running recording.
    QString label() const;
    bool isLabelShown() const;
    QColor markColor() const;
    bool isPulsing() const;
    DSShadow shadow() const;
    QColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isRecording() const;
    void render();
    void placeDot();
    QFont labelFont() const;
    double form() const;

    QPointer<SecretaryStore> m_store;
    Meeting m_meeting;
    bool m_compact;
    QWidget* m_dot;
    DSPulse* m_pulse;
    // 0 the full form, 1 the compact one.
    DSTween* m_form;
};
