#include "Features/Main/SettingsSheetFrame.h"

#include "Shared/Styles/Controls/DSSheetHeader.h"

#include <QVBoxLayout>

SettingsSheetFrame::SettingsSheetFrame(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_header(new DSSheetHeader(tr("Настройки"), nullptr, this))
{
    connect(m_header, &DSSheetHeader::closeRequested, this, [onClose = std::move(onClose)] { onClose(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addStretch(1);
}
