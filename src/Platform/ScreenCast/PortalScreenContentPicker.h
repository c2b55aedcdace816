#pragma once

#include "Platform/ScreenContentPicker.h"

#include <QPointer>

class ScreenCastPortal;

// The desktop's own picker: every presentation starts a screen cast session of the portal, which
// asks the user (or restores the last choice without asking). A started session answers with its
// stream as the target (its PipeWire node as the window id, its size as the geometry); a cancelled
// picker, a refusal or a portal that fails answers with the sentence that says so.
class PortalScreenContentPicker : public ScreenContentPicker
{
public:
    explicit PortalScreenContentPicker(ScreenCastPortal& portal);

    void present(AnswerCallback onAnswer) override;
    void dismiss() override;

private:
    ScreenCastPortal& m_portal;
};
