/*
 * Stacks the given rows inside a card and keeps them cut to its rounded shape. The constructor
 * nests m_rows in m_card and passes the initial rows through addRow(), the same path later rows
 * take, so the separators come out alike. An event filter on m_rows renews the clipping mask at
 * each resize.
 */
#include "DSFormSection.h"

#include "DSLabel.h"
#include "DSRule.h"
#include "DSSurfaceFrame.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

DSFormSection::DSFormSection(const std::optional<QString>& label, const QList<QWidget*>& rows,
                             QWidget* parent)
    : QWidget(parent), m_card(new DSSurfaceFrame(DSElevation::card, DSRadius::card, DSColors::dsSurface())),
      m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (label) {
        auto* captionRow = new QHBoxLayout;
        captionRow->setContentsMargins(4, 0, 0, 0);
        captionRow->addWidget(new DSLabel(*label, DSTextStyle::labelSmall, DSColors::dsLabel()));
        column->addLayout(captionRow);
    }
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Installed before m_rows enters the column and gets its rows, so the resizes that follow
    // reach the filter.
    m_rows->installEventFilter(this);
    column->addWidget(m_card);
    for (QWidget* row : rows) {
        addRow(row);
    }
}

void DSFormSection::addRow(QWidget* row)
{
    // The rule goes in front of a row, never after it, so the first row has none above and the
    // last none below: three rows make two rules.
    if (m_rowCount > 0) {
        m_rowsLayout->addWidget(new DSRule(Color::withOpacity(DSColors::dsLineBase(), 0.07), 0.5));
    }
    m_rowsLayout->addWidget(row);
    ++m_rowCount;
}

int DSFormSection::ruleCount() const
{
    return static_cast<int>(m_rows->findChildren<DSRule*>().size());
}

bool DSFormSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rows && event->type() == QEvent::Resize) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m_rows->rect()), DSRadius::card, DSRadius::card);
        // The mask has the card's own radius, so square row backgrounds do not cover its round
        // corners. It is in fixed pixels and has to be rebuilt for each new size.
        m_rows->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}
