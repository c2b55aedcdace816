/*
 * Builds a row of icon, wrapping texts and a request button, and keeps the granted state in that
 * button alone. A click runs the caller's action but changes nothing here: the caller reports the
 * outcome through the row's setGranted(), which passes it to the button. The button switches its
 * text, width and enabled state at once, while a tween from 0 to 1 blends its colours. Both the
 * size hint and the painting depend on the same flag and font, so they have to change together.
 */
#include "Shared/OnboardingKit/OnbPermissionRow.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTween.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPermissionButtonHeight = 34;
constexpr int kPermissionButtonInset = 16;
constexpr int kPermissionCheckSize = 12;
constexpr int kPermissionCheckGap = 6;

QColor grantedText()
{
    return Color::hex(0x3D8A5A);
}

QColor grantedFill()
{
    return Color::hex(0xEAF5EE);
}

// Translated in the context of OnbPermissionButton, as a free function has no tr() of its own.
QString permissionButtonText(bool granted)
{
    return granted ? OnbPermissionButton::tr("Разрешено") : OnbPermissionButton::tr("Разрешить");
}

// Shared by sizeHint() and paintEvent(); measuring with another font would make the capsule too
// narrow or too wide.
QFont permissionButtonFont()
{
    return KSFont::ksSystem(13, QFont::DemiBold);
}

// A symbol of the icon set on the pale tile of a permission row.
class OnbPermissionIconTile : public QWidget
{
public:
    explicit OnbPermissionIconTile(const QString& icon, QWidget* parent = nullptr)
        : QWidget(parent), m_icon(icon)
    {
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Onb::phrase());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        DSIcon::paint(painter, QRectF(rect()), m_icon, 17, Onb::accent(), QFont::Medium);
    }

private:
    QString m_icon;
};

} // namespace

OnbPermissionButton::OnbPermissionButton(QWidget* parent)
    : QAbstractButton(parent), m_grantedTween(new DSTween(0, this))
{
    setText(permissionButtonText(false));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each step of the tween repaints the button, as its colours are worked out from the tween's
    // value at paint time.
    connect(m_grantedTween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void OnbPermissionButton::setGranted(bool granted)
{
    // Repeating the current state must not restart the blend or the layout pass, so callers may
    // report it as often as they like.
    if (granted == m_granted) {
        return;
    }
    m_granted = granted;
    setText(permissionButtonText(granted));
    setAccessibleName(text());
    // A granted button takes no more clicks; taking the grant back enables it again.
    setEnabled(!granted);
    setCursor(granted ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The new text and the check mark change the width, so the layout has to measure again.
    updateGeometry();
    const double target = granted ? 1 : 0;
    // Nobody would see a blend on a hidden button, so it goes straight to the end colours. This
    // also covers the call from the row's constructor.
    if (!isVisible()) {
        m_grantedTween->jumpTo(target);
        return;
    }
    m_grantedTween->animateTo(target, DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.25));
}

QColor OnbPermissionButton::currentFill() const
{
    return Color::interpolate(Onb::text(), grantedFill(), m_grantedTween->value());
}

QSize OnbPermissionButton::sizeHint() const
{
    // A text 70.3 wide needs 71 + 32 = 103. Once granted, the check mark and its gap add 18 before
    // rounding: 88.3 becomes 89, and the button is 121 wide.
    double width = QFontMetricsF(permissionButtonFont()).horizontalAdvance(text());
    if (m_granted) {
        width += kPermissionCheckSize + kPermissionCheckGap;
    }
    return QSize(static_cast<int>(std::ceil(width)) + 2 * kPermissionButtonInset, kPermissionButtonHeight);
}

void OnbPermissionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentFill());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // Runs on the same tween value as the fill, so text and background stay matched midway through
    // the blend.
    const QColor textColor = Color::interpolate(Qt::white, grantedText(), m_grantedTween->value());
    const QRectF content = capsule.adjusted(kPermissionButtonInset, 0, -kPermissionButtonInset, 0);
    double textLeft = content.left();
    // Tests the flag and not the tween: the text has already changed, and sizeHint() has already
    // counted the check mark's room.
    if (m_granted) {
        DSIcon::paint(painter, QRectF(content.left(), 0, kPermissionCheckSize, height()),
                      QStringLiteral("checkmark"), kPermissionCheckSize, textColor, QFont::Bold);
        textLeft += kPermissionCheckSize + kPermissionCheckGap;
    }
    painter.setFont(permissionButtonFont());
    painter.setPen(textColor);
    painter.drawText(QRectF(textLeft, 0, content.right() - textLeft, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The labels and the button start without a parent; adding them to the layouts installed on this
// row makes the row their owner.
OnbPermissionRow::OnbPermissionRow(const QString& icon, const QString& title, const QString& description,
                                   bool granted, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_description(new DSLabel(description)), m_button(new OnbPermissionButton)
{
    auto* titleLabel = new DSLabel(title);
    titleLabel->setExplicitFont(KSFont::ksSystem(15, QFont::DemiBold));
    titleLabel->setColor(Onb::text());
    titleLabel->setWrapping(true);
    m_description->setExplicitFont(KSFont::ksSystem(13));
    m_description->setExtraLineSpacing(2);
    m_description->setColor(Onb::muted());
    m_description->setWrapping(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(m_description);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(16);
    layout->addWidget(new OnbPermissionIconTile(icon));
    // The stretch of 1 gives the texts all the spare width, while the tile and the button keep
    // their own.
    layout->addLayout(texts, 1);
    // The layout's spacing keeps at least 8 points between the text and the button.
    layout->addWidget(m_button);

    m_button->setGranted(granted);
    connect(m_button, &OnbPermissionButton::clicked, this, [this, action = std::move(action)] {
        // Calling an empty std::function would throw, so a row without an action ignores the
        // click.
        if (!m_button->isGranted() && action) {
            action();
        }
    });
}

void OnbPermissionRow::setGranted(bool granted)
{
    m_button->setGranted(granted);
}

bool OnbPermissionRow::isGranted() const
{
    return m_button->isGranted();
}

void OnbPermissionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::hex(0xF7F6F3));
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}
