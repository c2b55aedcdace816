/*
 * Frames the caller's content in a rounded panel: the fill is painted below it, the content is
 * masked to the corners, and a separate border widget lies on top. The panel reports its wanted
 * size through panelSize() but sets it on itself only at construction; afterwards it signals a
 * possible change of natural height and leaves the placing to its owner. Resizing the panel or
 * moving the content renews the mask.
 */
#include "DSSheetPanel.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The border is drawn above the content so that content reaching the edge stays framed.
class PanelBorder : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        DSSurfacePainter::strokeInside(painter, QRectF(rect()), DSSheetPanel::kRadius,
                                       Color::withOpacity(DSColors::dsLineBase(), 0.14));
    }
};

} // namespace

DSSheetPanel::DSSheetPanel(QWidget* content, double width, std::optional<double> height, QWidget* parent)
    : QWidget(parent), m_content(content), m_border(new PanelBorder(this)), m_width(width), m_height(height)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A panel of fixed height gives its content all of it; one of natural height centres it.
    layout->addWidget(content, 0, height ? Qt::Alignment() : Qt::AlignVCenter);
    // The border widget covers the whole panel and would otherwise take the clicks meant for the
    // content.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lets the panel hold the focus itself when its content has nothing focusable.
    setFocusPolicy(Qt::StrongFocus);
    // The layout can move or resize the content while the panel keeps its size, so resizeEvent
    // alone would leave an outdated mask.
    content->installEventFilter(this);
    DSShadowHost::attach(this);
    resize(panelSize());
}

QSize DSSheetPanel::panelSize() const
{
    const int width = static_cast<int>(std::lround(m_width));
    if (m_height) {
        return QSize(width, static_cast<int>(std::lround(*m_height)));
    }
    // Content that wraps is measured at the panel's width: at width 480 with heightForWidth(480)
    // of 312, the panel wants 480 x 312.
    const int natural =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    return QSize(width, natural);
}

QList<DSShadowCaster::Shape> DSSheetPanel::castShadows() const
{
    const QRectF bounds(rect());
    return {{bounds, kRadius, {Color::withOpacity(DSColors::dsSheetShadow(), 0.28), 40, 30}},
            {bounds, kRadius, {Color::withOpacity(DSColors::dsSheetShadow(), 0.12), 12, 8}}};
}

void DSSheetPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsSheet());
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

bool DSSheetPanel::event(QEvent* event)
{
    // The content asks its parent to lay it out again when its size hint changes.
    if (event->type() == QEvent::LayoutRequest && !m_height) {
        emit naturalSizeChanged();
    }
    return QWidget::event(event);
}

void DSSheetPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DSSheetPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
    // Keeps the border above the content, whatever the order in which the children were added.
    m_border->raise();
    clipContent();
}

bool DSSheetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        clipContent();
    }
    return QWidget::eventFilter(watched, event);
}

void DSSheetPanel::clipContent()
{
    // Content is clipped to the panel's rounded outline; the panel itself paints antialiased.
    QPainterPath outline;
    // A mask uses the content's own coordinates, so the panel outline is shifted back by the
    // content's position: content at y = 40 gets an outline starting at y = -40.
    outline.addRoundedRect(QRectF(rect()).translated(-m_content->pos()), kRadius, kRadius);
    m_content->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
