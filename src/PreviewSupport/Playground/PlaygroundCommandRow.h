#pragma once

#include "Shared/Styles/Controls/DSHoverable.h"

class DSHoverReveal;
class DSIconButton;
class DSSurfaceFrame;
class DSSwitch;
class DSTween;

// A voice-command row of the components playground: a 3 x 30 rail (brand while on), the
// command's symbol, its title over its tag and one-line description, the edit and delete
// buttons that slide in while the row is hovered, and the on/off switch. The buttons do nothing;
// the switch reports its state.
class PlaygroundCommandRow : public DSHoverable
{
    Q_OBJECT

public:
    PlaygroundCommandRow(const QString& title, const QString& tag, const QString& description,
                         const QString& icon, bool isOn, QWidget* parent = nullptr);

    DSSwitch* toggle() const { return m_switch; }
    DSSurfaceFrame* surface() const { return m_surface; }
    DSIconButton* editButton() const { return m_edit; }
    DSIconButton* deleteButton() const { return m_delete; }
    bool areActionsShown() const;
    // The rail's colour now (it eases over 0.2 s when the switch flips).
    QColor railColor() const;

signals:
    void toggled(bool isOn);

private:
    DSSurfaceFrame* m_surface;
    QWidget* m_rail;
    DSIconButton* m_edit;
    DSIconButton* m_delete;
    DSSwitch* m_switch;
    DSHoverReveal* m_actionsReveal;
    DSTween* m_railTone;
};
