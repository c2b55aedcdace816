#include "PreviewSupport/Playground/PlaygroundCommandRow.h"

#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTween.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

QColor mixedRail(double on)
{
    const QColor off = DSColors::dsRailOff();
    const QColor brand = DSColors::dsBrand();
    return QColor::fromRgbF(float(off.redF() + (brand.redF() - off.redF()) * on),
                            float(off.greenF() + (brand.greenF() - off.greenF()) * on),
                            float(off.blueF() + (brand.blueF() - off.blueF()) * on));
}

// The rail: a 3 x 30 capsule in the colour its row gives it.
class CommandRail : public QWidget
{
public:
    explicit CommandRail(std::function<QColor()> colour, QWidget* parent)
        : QWidget(parent), m_colour(std::move(colour))
    {
        setFixedSize(3, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour());
        painter.drawRoundedRect(rect(), 1.5, 1.5);
    }

private:
    std::function<QColor()> m_colour;
};

QWidget* commandBody(const QString& title, const QString& tag, const QString& description, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new DSLabel(title, DSTextStyle::rowTitle, DSColors::dsInk(), body));
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* tagLabel = new DSLabel(tag, DSTextStyle::labelSmall, DSColors::dsTertiary(), body);
    QFont tagFont = tagLabel->textFont();
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    tagLabel->setExplicitFont(tagFont);
    line->addWidget(tagLabel);
    line->addWidget(new DSLabel(description, DSTextStyle::caption, DSColors::dsSecondary(), body), 1);
    column->addLayout(line);
    return body;
}

} // namespace

PlaygroundCommandRow::PlaygroundCommandRow(const QString& title, const QString& tag,
                                           const QString& description, const QString& icon, bool isOn,
                                           QWidget* parent)
    : DSHoverable(new DSSurfaceFrame(DSElevation::row, 12, DSColors::dsSurface()), parent),
      m_surface(findChild<DSSurfaceFrame*>()), m_railTone(new DSTween(isOn ? 1 : 0, this))
{
    auto* row = new QHBoxLayout(m_surface);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(13);
    m_rail = new CommandRail([this] { return railColor(); }, m_surface);
    row->addWidget(m_rail, 0, Qt::AlignVCenter);

    auto* symbol = new QLabel(m_surface);
    symbol->setPixmap(DSIcon::pixmap(icon, 15, DSColors::dsBrand(), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFixedWidth(26);
    row->addWidget(symbol);
    row->addWidget(commandBody(title, tag, description, m_surface), 1);

    auto* actions = new QWidget(m_surface);
    auto* pair = new QHBoxLayout(actions);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(6);
    m_edit = new DSIconButton(QStringLiteral("pencil"), false, QStringLiteral("Изменить"), actions);
    m_delete = new DSIconButton(QStringLiteral("trash"), true, QStringLiteral("Удалить"), actions);
    pair->addWidget(m_edit);
    pair->addWidget(m_delete);
    m_actionsReveal = DSHoverReveal::apply(actions, false, DSHoverReveal::Edge::trailing, 6);
    row->addWidget(actions);

    m_switch = new DSSwitch(isOn, m_surface);
    row->addWidget(m_switch);

    connect(m_railTone, &DSTween::valueChanged, m_rail, qOverload<>(&QWidget::update));
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        m_railTone->animateTo(on ? 1 : 0, DSAnimation::dsEase(0.2));
        emit toggled(on);
    });
    connect(this, &DSHoverable::hoveredChanged, this, [this](bool hovered) {
        m_surface->setElevation(hovered ? DSElevation::rowHover : DSElevation::row);
        m_actionsReveal->setVisible(hovered);
    });
}

bool PlaygroundCommandRow::areActionsShown() const
{
    return m_actionsReveal->isVisible();
}

QColor PlaygroundCommandRow::railColor() const
{
    return mixedRail(m_railTone->value());
}
