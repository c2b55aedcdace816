/*
 * Passes a ShortcutBinding's questions and its bind() on to the key source and translates the
 * source's states. It keeps no state of its own, so each answer is the source's at that moment.
 */
#include "Platform/Wayland/PortalShortcutBinding.h"

#include "Platform/Wayland/PortalShortcutKeySource.h"

PortalShortcutBinding::PortalShortcutBinding(PortalShortcutKeySource& source, QObject* parent)
    : ShortcutBinding(parent), m_source(source)
{
    // Connected before acquire(), so that a state change while the source starts is passed on too.
    connect(&m_source, &PortalShortcutKeySource::stateChanged, this,
            [this] { Q_EMIT stateChanged(state()); });
    m_source.acquire();
}

PortalShortcutBinding::~PortalShortcutBinding()
{
    m_source.release();
}

ShortcutBinding::State PortalShortcutBinding::state() const
{
    switch (m_source.state()) {
    case PortalShortcutKeySource::State::Binding:
        return State::Binding;
    case PortalShortcutKeySource::State::Unbound:
        return State::Unbound;
    case PortalShortcutKeySource::State::Bound:
        return State::Bound;
    case PortalShortcutKeySource::State::Refused:
        return State::Refused;
    case PortalShortcutKeySource::State::Unanswered:
        return State::Unanswered;
    // A source that is not listening looks the same to the user as a missing portal.
    case PortalShortcutKeySource::State::Idle:
    case PortalShortcutKeySource::State::Unavailable:
        break;
    }
    return State::Unavailable;
}

QString PortalShortcutBinding::trigger() const
{
    // The source keeps its last triggers after it leaves Bound, so the state decides whether they
    // still hold.
    if (m_source.state() != PortalShortcutKeySource::State::Bound || m_source.shortcuts().isEmpty()) {
        return {};
    }
    return m_source.triggers().value(m_source.shortcuts().constFirst().id);
}

void PortalShortcutBinding::bind()
{
    m_source.bind();
}
