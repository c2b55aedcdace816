#pragma once

#include "Platform/ShortcutBinding.h"

class PortalShortcutKeySource;

// The binding of the portal's global shortcuts as the wizard and the settings see it. It keeps the
// source listening for its own lifetime, so the desktop's session is made and read at the start and
// its state is known before anything else listens. The push-to-talk key is the source's first
// shortcut. The source must outlive it.
class PortalShortcutBinding : public ShortcutBinding
{
    Q_OBJECT

public:
    explicit PortalShortcutBinding(PortalShortcutKeySource& source, QObject* parent = nullptr);
    ~PortalShortcutBinding() override;

    State state() const override;
    QString trigger() const override;
    void bind() override;

private:
    PortalShortcutKeySource& m_source;
};
