#pragma once

#include "Features/Indicator/CapsuleElement.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Models/Indicator/OverlayApp.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSize>

#include <vector>

class DSTween;

// What the capsule shows for one look of the overlay model: the centre pill and the buttons hung
// to its left and right, each with its drawing, its help text and what a click does, and where
// they sit in a row of a given size. Built afresh whenever the row looks again; the drawings read
// the two settling values (the application glyph's disabled look, the screen-recording dot) from
// the row's tweens when they paint, and the clicks reach the model only while it exists.
class CapsuleComposition
{
    Q_DECLARE_TR_FUNCTIONS(CapsuleRow)

public:
    struct Groups
    {
        std::vector<CapsuleElement> center;
        std::vector<CapsuleElement> leading;
        std::vector<CapsuleElement> trailing;
    };

    // The model must be there; the tweens must outlive the elements built.
    CapsuleComposition(QPointer<RecordingOverlayModel> model, CapsuleRow::Phase phase, bool expanded,
                       DSTween* appDisabled, DSTween* screenDot, bool rings = true);

    Groups groups() const;
    // The centre pill centred and resting kBottomPadding above the bottom, the leading buttons to
    // its left and the trailing ones to its right, back to front.
    static std::vector<CapsuleElement> laidOut(Groups groups, QSize size);
    // The panel the groups need: the centre plus twice the wider side plus the outer padding.
    static QSize sizeFor(const Groups& groups);

    QString appHelp(const OverlayApp& app) const;
    QString agentHelp() const;

private:
    std::vector<CapsuleElement> center() const;
    std::vector<CapsuleElement> leading() const;
    std::vector<CapsuleElement> trailing() const;

    QPointer<RecordingOverlayModel> m_model;
    CapsuleRow::Phase m_phase;
    bool m_expanded;
    DSTween* m_appDisabled;
    DSTween* m_screenDot;
    // Whether the stop buttons show their pulsing ring.
    bool m_rings;
};
