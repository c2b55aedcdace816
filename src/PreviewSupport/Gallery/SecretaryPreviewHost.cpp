/*
 * Puts the meetings screen over a store filled with sample meetings. The constructor works from
 * the bottom up: clipboard, store, loading, then the screen, which opens one meeting's page if an
 * ID was given. The store and the page context borrow the same fake clipboard, which this host
 * owns.
 */
#include "SecretaryPreviewHost.h"

#include "Features/Meetings/SecretaryScreenView.h"
#include "Platform/Fake/FakeClipboard.h"
#include "PreviewSupport/Main/SecretaryPreviewProvider.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QVBoxLayout>

SecretaryPreviewHost::SecretaryPreviewHost(const std::optional<QString>& openMeetingID, QWidget* parent)
    : QWidget(parent), m_clipboard(std::make_unique<FakeClipboard>())
{
    SecretaryStore::Collaborators collaborators;
    collaborators.provider = std::make_shared<SecretaryPreviewProvider>(
        SecretaryPreviewProvider::sampleMeetings(QDateTime::currentDateTime()));
    collaborators.clipboard = m_clipboard.get();
    m_store = std::make_unique<SecretaryStore>(std::move(collaborators));
    m_store->loadIfNeeded();
    MeetingPageContext context;
    context.clipboard = m_clipboard.get();
    m_screen = new SecretaryScreenView(*m_store, std::move(context), this);
    if (openMeetingID) {
        m_screen->setOpenMeetingID(openMeetingID);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    setFixedSize(kSize);
}

SecretaryPreviewHost::~SecretaryPreviewHost()
{
    // As a child widget the screen would otherwise be deleted by QWidget, after the members are
    // gone; it has to go before the store it refers to.
    delete m_screen;
}

void SecretaryPreviewHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsContent());
}
