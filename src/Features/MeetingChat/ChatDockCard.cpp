#include "Features/MeetingChat/ChatDockCard.h"

#include "Features/MeetingChat/ChatQuestionField.h"
#include "Features/MeetingChat/RecordPill.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSShadow.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSectionTravel = 14;

// Qt cannot draw a graphics effect inside another: what runs motion of its own keeps still.
bool holdsMotion(const QWidget* widget)
{
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(),
                       [](const QWidget* child) { return child->graphicsEffect() != nullptr; });
}

DSShadow faceShadow(double alpha, double blur, double y, double openness)
{
    QColor color = DSColors::dsSheetShadow();
    color.setAlphaF(alpha * openness);
    return DSShadow{color, blur, y};
}

} // namespace

ChatDockCard::ChatDockCard(QWidget* inputRow, ChatQuestionField* field, RecordPill* pill, QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_inputRow(inputRow), m_field(field), m_pill(pill),
      m_openness(new DSTween(0, this))
{
    setObjectName(QStringLiteral("chat-card"));
    m_column->setSpacing(0);
    m_column->addWidget(inputRow);
    connect(m_openness, &DSTween::valueChanged, this, &ChatDockCard::render);
    connect(m_openness, &DSTween::finished, this, &ChatDockCard::settle);
    render(0);
}

double ChatDockCard::openness() const
{
    return m_openness->value();
}

void ChatDockCard::open(QWidget* section)
{
    if (m_section) {
        // A section still fading out may hold the click that opens the card again.
        m_section->hide();
        m_section->deleteLater();
    }
    m_open = true;
    m_section = section;
    m_column->insertWidget(0, section);
    moveSection();
    if (DSReduceMotion::instance().isOn()) {
        m_openness->jumpTo(1);
        settle();
        return;
    }
    m_openness->animateTo(1, DSAnimation::dsSnappy(0.28));
}

void ChatDockCard::close()
{
    m_open = false;
    moveSection();
    if (DSReduceMotion::instance().isOn()) {
        m_openness->jumpTo(0);
        settle();
        return;
    }
    m_openness->animateTo(0, DSAnimation::dsSnappy(0.28));
}

// The parts of the section that fade and move with the card: each of its parts that runs no motion
// of its own (rows rising in, typing dots).
void ChatDockCard::moveSection()
{
    m_moving.clear();
    if (!m_section) {
        return;
    }
    for (QWidget* part : m_section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (holdsMotion(part)) {
            continue;
        }
        auto* effect = qobject_cast<DSTransformEffect*>(part->graphicsEffect());
        if (!effect) {
            effect = new DSTransformEffect(part);
            part->setGraphicsEffect(effect);
        }
        m_moving.append(part);
    }
}

int ChatDockCard::faceHeight() const
{
    return m_column->totalSizeHint().height() - kShadowRoom.top() - kShadowRoom.bottom();
}

// The end of a motion: an open section loses its effect, a closed one goes.
void ChatDockCard::settle()
{
    render(m_openness->value());
    if (m_open) {
        for (QWidget* moving : std::as_const(m_moving)) {
            if (moving) {
                moving->setGraphicsEffect(nullptr);
            }
        }
        m_moving.clear();
        return;
    }
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
        m_section = nullptr;
    }
}

void ChatDockCard::render(double openness)
{
    m_column->setContentsMargins(kShadowRoom);
    m_inputRow->setContentsMargins(int(std::round(10 * openness)), int(std::round(8 * openness)),
                                   int(std::round(10 * openness)), int(std::round(10 * openness)));
    for (QWidget* moving : std::as_const(m_moving)) {
        if (auto* effect = moving ? qobject_cast<DSTransformEffect*>(moving->graphicsEffect()) : nullptr) {
            effect->setTransform(openness, 1, QPointF(0, kSectionTravel * (1 - openness)));
        }
    }
    if (m_field) {
        m_field->setOpenness(openness);
    }
    update();
}

bool ChatDockCard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        emit contentChanged();
    }
    return handled;
}

void ChatDockCard::paintCapsuleShadow(QPainter& painter, QWidget* capsule, const DSShadow& shadow)
{
    if (!capsule || !capsule->isVisible() || !shadow.isVisible()) {
        return;
    }
    const QRectF rect(capsule->mapTo(this, QPoint(0, 0)), capsule->size());
    DSShadowCache::paint(painter, rect, rect.height() / 2, shadow);
}

void ChatDockCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double openness = m_openness->value();
    if (openness > 0) {
        const QRectF face(faceRect());
        DSShadowCache::paint(painter, face, kFaceRadius, faceShadow(0.16, 25, 18, openness));
        DSShadowCache::paint(painter, face, kFaceRadius, faceShadow(0.08, 7, 4, openness));
        QColor fill = DSColors::dsSurface();
        fill.setAlphaF(openness);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(face, kFaceRadius, kFaceRadius);
        QColor line = DSColors::dsLineBase();
        line.setAlphaF(0.12 * openness);
        DSSurfacePainter::strokeInside(painter, face, kFaceRadius, line);
    }
    if (m_pill) {
        paintCapsuleShadow(painter, m_pill, m_pill->shadow());
    }
    if (m_field) {
        paintCapsuleShadow(painter, m_field, m_field->shadow());
    }
}
