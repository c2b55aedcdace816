#include "DSScreenScaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLeading = 38;
constexpr int kTrailing = 30;

// Centres `inner` in a band of the full width; the column keeps its padding and grows up to
// the column width plus that padding, the spare width going to equal margins.
QWidget* centredColumn(QWidget* inner, int top, int bottom)
{
    auto* band = new QWidget;
    band->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QWidget;
    column->setMaximumWidth(DSScreenScaffold::maxColumnWidth + kLeading + kTrailing);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kLeading, top, kTrailing, bottom);
    layout->setSpacing(0);
    layout->addWidget(inner);
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    return band;
}

} // namespace

DSScreenScaffold::DSScreenScaffold(QWidget* header, QWidget* content, QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* headerBand = centredColumn(header, 32, 20);
    layout->addWidget(headerBand);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    QWidget* scrolled = centredColumn(content, 2, 32);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(scrolled);
    holderLayout->addStretch(1);
    m_scroll->setWidget(holder);
    // The scroll area fills the widget it is given; the screen's own background shows through.
    holder->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    // The content's column narrows by the scroll bar while it shows; the header's column narrows
    // with it, so the header's trailing button keeps the content's right edge.
    m_headerBand = headerBand;
    m_scroll->verticalScrollBar()->installEventFilter(this);
}

bool DSScreenScaffold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_scroll->verticalScrollBar() &&
        (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize)) {
        const QScrollBar* bar = m_scroll->verticalScrollBar();
        m_headerBand->layout()->setContentsMargins(0, 0, bar->isVisibleTo(this) ? bar->width() : 0, 0);
    }
    return QWidget::eventFilter(watched, event);
}
