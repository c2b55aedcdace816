#pragma once

#include "Features/Meetings/PendingUploadsNotice.h"

#include "Shared/Styles/Controls/DSSurfaceFrame.h"

#include <QPointer>

class ActivitySpinner;
class DSButton;
class DSLabel;
class LineClampLabel;
class QLabel;
class SecretaryStore;

// The warning strip above the user's own meetings while finished recordings still wait to upload:
// how many (or which one), why as far as the store knows, and a retry while the network is there.
class PendingUploadsBanner : public DSSurfaceFrame
{
    Q_OBJECT

public:
    explicit PendingUploadsBanner(SecretaryStore& store, QWidget* parent = nullptr);

    const PendingUploadsNotice& notice() const { return m_notice; }
    DSButton* retryButton() const { return m_retry; }

private:
    void render();

    QPointer<SecretaryStore> m_store;
    PendingUploadsNotice m_notice;
    QLabel* m_icon;
    DSLabel* m_title;
    LineClampLabel* m_detail;
    ActivitySpinner* m_spinner;
    DSButton* m_retry;
};
