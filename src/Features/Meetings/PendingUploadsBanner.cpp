/*
 * Mirrors the store's upload state in a fixed set of widgets. Each relevant store signal leads to
 * the same `render`, which recomputes the whole notice and copies it into the widgets, so the
 * order in which signals arrive does not matter. The retry button only asks the store to try
 * again; its effect comes back through those signals.
 */
#include "Features/Meetings/PendingUploadsBanner.h"

#include "Features/Meetings/LineClampLabel.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PendingUploadsBanner::PendingUploadsBanner(SecretaryStore& store, QWidget* parent)
    : DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), parent),
      m_store(&store), m_icon(new QLabel(this)),
      m_title(new DSLabel({}, DSTextStyle::control, DSColors::dsInk(), this)),
      m_detail(new LineClampLabel(KSFont::ksSystem(11.5), DSColors::dsSecondary(), 2, 11.5 * 0.25, this)),
      m_spinner(new ActivitySpinner(14, this)),
      m_retry(new DSButton(tr("Повторить"), DSTextButtonStyle{DSColors::dsText()}, {}, this))
{
    m_title->setWrapping(true);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        // The store is not owned and may be destroyed first, which the QPointer turns into null.
        if (m_store) {
            m_store->retryUploads();
        }
    });
    connect(&store, &SecretaryStore::pendingUploadsChanged, this, &PendingUploadsBanner::render);
    connect(&store, &SecretaryStore::activeUploadsChanged, this, &PendingUploadsBanner::render);
    connect(&store, &SecretaryStore::uploadErrorsChanged, this, &PendingUploadsBanner::render);
    connect(&store, &SecretaryStore::isOnlineChanged, this, &PendingUploadsBanner::render);
    connect(&store, &SecretaryStore::isRetryingUploadsChanged, this, &PendingUploadsBanner::render);
    // The signals report changes only, so the state at construction has to be drawn by hand.
    render();
}

void PendingUploadsBanner::render()
{
    // Without a store the last notice simply stays on screen.
    if (!m_store) {
        return;
    }
    // Stored as a member before the widgets are filled, so `notice()` returns what is displayed.
    m_notice = PendingUploadsNotice::of(m_store->stalledUploads(), m_store->uploadErrors(),
                                        m_store->isOnline(), m_store->isRetryingUploads());
    m_title->setText(m_notice.title);
    m_detail->setText(m_notice.detail);
    m_icon->setPixmap(
        DSIcon::pixmap(m_notice.symbol, 13, DSColors::dsWarning(), devicePixelRatioF(), QFont::Medium));
    // Both visibilities derive from one value, so spinner and button can never show together. Both
    // are hidden when the value is neither of the two.
    m_spinner->setVisible(m_notice.trailing == PendingUploadsNotice::Trailing::spinner);
    m_retry->setVisible(m_notice.trailing == PendingUploadsNotice::Trailing::retryButton);
}
