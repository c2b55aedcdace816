/*
 * Builds the result panel and works out how large its window must be. The constructor stacks a
 * card over a row of controls, and the options decide what goes into both: an icon swaps the
 * selectable text for a picture and a plain label, and a disabled auto-close adds the text-size
 * buttons. Those buttons only move the text-size store; its signal comes back to textScaleChanged,
 * which updates the readout and the text. windowSize measures by building a throwaway panel with
 * the same contents, so measured and shown panels share one layout.
 */
#include "Features/Indicator/ResultOverlayView.h"

#include "Features/Indicator/CircleActionButton.h"
#include "Features/Indicator/CloseTimerButton.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/ScaleLabel.h"
#include "Features/Indicator/SelectableResultText.h"
#include "Shared/Extensions/KSFont.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands at file scope and
// is called from the unnamed one.
static void initResultAssets()
{
    Q_INIT_RESOURCE(ResultAssets);
}

namespace {

constexpr int kCardHorizontalInset = 16;
constexpr int kCardVerticalInset = 14;
constexpr int kCardSpacing = 12;
constexpr int kControlSpacing = 12;
constexpr int kScaleSpacing = 5;
constexpr int kImageRadius = 10;
// The countdown of a copy that is only measured never runs; its length does not matter.
constexpr double kMeasuredDuration = 999;

// Gives the resource path for a name, or an empty string when the name is refused. A path does not
// mean that the image exists: callers check that themselves.
QString imagePath(const QString& name)
{
    // The lambda runs on the first call only, so the resources are registered before a path into
    // them is looked up.
    static const bool loaded = [] {
        initResultAssets();
        return true;
    }();
    Q_UNUSED(loaded);
    // Only plain names: a name never walks to another resource.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    // A slash is refused anywhere and a dot at the start, so "../a" and "a/b" give no path while
    // "icon-1.2" passes. An empty name fails too, as one character is required.
    if (!plainName.match(name).hasMatch()) {
        return {};
    }
    return QStringLiteral(":/kestro/assets/%1.svg").arg(name);
}

QPixmap roundedImage(const QString& name, qreal dpr)
{
    const int pixels = int(std::lround(ResultOverlayView::kIconSize * dpr));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    const QString path = imagePath(name);
    // An unknown image gives a transparent pixmap of the full size, so the card keeps its layout.
    if (path.isEmpty() || !QFile::exists(path)) {
        pixmap.setDevicePixelRatio(dpr);
        return pixmap;
    }
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The pixmap has no ratio yet, so the painter works in raw pixels and the radius is scaled by
    // hand: at a ratio of 1.5 the picture is 60 pixels wide with corners of 15. Setting the ratio
    // afterwards makes it cover 40 points again.
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), kImageRadius * dpr, kImageRadius * dpr);
    painter.setClipPath(clip);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QString percentText(int value)
{
    return QString::number(value) + QStringLiteral("%");
}

// An image card is as wide as its image and text need, up to the panel's width, and centred: the
// card takes the free width first, up to the most its text can use, and the sides the rest.
QHBoxLayout* centred(QLayout* card)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(0);
    row->addLayout(card, 1);
    row->addStretch(0);
    return row;
}

// The width of the text set on one line per paragraph: the most a wrapping label can use.
int unwrappedWidth(const QLabel& label)
{
    int widest = 0;
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    }
    // The spare pixel covers a fraction lost in rounding to whole pixels, which could otherwise
    // wrap the widest line. An empty text gives 1.
    return widest + 1;
}

} // namespace

// The options are moved into the member first, so everything below reads m_options.
ResultOverlayView::ResultOverlayView(Options options, OverlayTextScale& textScale, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_textScale(&textScale)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    buildCard();
    buildControls();
    // In a window taller than the panel needs, the panel sits in the middle.
    column->addStretch(1);
    // Adding the layouts to the column hands them and their widgets to this panel, which is why
    // the build methods create them without a parent.
    column->addLayout(m_options.icon ? centred(m_card) : m_card);
    column->addLayout(m_controls);
    column->addStretch(1);

    connect(&textScale, &OverlayTextScale::valueChanged, this, &ResultOverlayView::textScaleChanged);
}

// Makes one of two cards and leaves the pointers of the other null. textScaleChanged relies on
// that: without m_selectable, the text beside an image keeps its one font size.
void ResultOverlayView::buildCard()
{
    m_card = new QHBoxLayout;
    m_card->setContentsMargins(kCardHorizontalInset, kCardVerticalInset, kCardHorizontalInset,
                               kCardVerticalInset);
    m_card->setSpacing(kCardSpacing);
    if (!m_options.icon) {
        m_selectable =
            new SelectableResultText(m_options.text, OverlayTextScale::fontSize(m_textScale->value()));
        m_card->addWidget(m_selectable, 1);
        return;
    }
    m_image = new QLabel;
    m_image->setFixedSize(kIconSize, kIconSize);
    m_image->setPixmap(roundedImage(*m_options.icon, devicePixelRatioF()));
    m_image->setAccessibleName(*m_options.icon);
    m_card->addWidget(m_image, 0, Qt::AlignTop);

    m_plainText = new QLabel(m_options.text);
    m_plainText->setTextFormat(Qt::PlainText);
    m_plainText->setWordWrap(true);
    m_plainText->setTextInteractionFlags(Qt::NoTextInteraction);
    m_plainText->setFont(KSFont::ksBody());
    QPalette colours = m_plainText->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    m_plainText->setPalette(colours);
    QSizePolicy policy = m_plainText->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_plainText->setSizePolicy(policy);
    // Measured with the label's own font, so this has to follow setFont. The limit stops the
    // expanding label at its longest paragraph, which leaves the rest of the row to the side
    // stretches.
    m_plainText->setMaximumWidth(unwrappedWidth(*m_plainText));
    m_card->addWidget(m_plainText, 1, Qt::AlignTop);
}

// The order of adding is the order on screen, and the equal stretches at both ends keep the row
// centred. Controls that the options leave out stay null.
void ResultOverlayView::buildControls()
{
    m_controls = new QHBoxLayout;
    m_controls->setSpacing(kControlSpacing);
    m_controls->addStretch(1);
    if (m_options.onOpen) {
        m_open = CircleActionButton::label(FormButton::Capsule, m_options.openTitle, m_options.onOpen);
        m_controls->addWidget(m_open, 0, Qt::AlignVCenter);
    }
    if (m_options.disableAutoClose) {
        auto* scale = new QHBoxLayout;
        scale->setSpacing(kScaleSpacing);
        // The buttons hold a guarded pointer, so a press after the store is gone does nothing.
        QPointer<OverlayTextScale> store = m_textScale;
        m_minus = CircleActionButton::symbol(FormButton::Circle, QStringLiteral("minus"), [store] {
            if (store) {
                store->stepDown();
            }
        });
        m_scaleLabel = new ScaleLabel(percentText(m_textScale->value()));
        m_plus = CircleActionButton::symbol(FormButton::Circle, QStringLiteral("plus"), [store] {
            if (store) {
                store->stepUp();
            }
        });
        scale->addWidget(m_minus, 0, Qt::AlignVCenter);
        scale->addWidget(m_scaleLabel, 0, Qt::AlignVCenter);
        scale->addWidget(m_plus, 0, Qt::AlignVCenter);
        m_controls->addLayout(scale);
    }
    m_copy =
        CircleActionButton::symbol(FormButton::Circle, QStringLiteral("square.on.square"), m_options.onCopy);
    m_controls->addWidget(m_copy, 0, Qt::AlignVCenter);
    // The duration is passed in either case; the last argument says whether it counts down.
    m_close =
        new CloseTimerButton(m_options.autoCloseDuration, m_options.onClose, !m_options.disableAutoClose);
    m_controls->addWidget(m_close, 0, Qt::AlignVCenter);
    m_controls->addStretch(1);
}

// Either widget may be absent, depending on the options. The container is told to ask for the
// height again, and the answer is already that of the final text size, even while the text is
// still moving towards it.
void ResultOverlayView::textScaleChanged(int value)
{
    if (m_scaleLabel) {
        m_scaleLabel->setValue(percentText(value));
    }
    if (m_selectable) {
        m_selectable->setFontSize(OverlayTextScale::fontSize(value));
    }
    updateGeometry();
}

int ResultOverlayView::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize ResultOverlayView::sizeHint() const
{
    const int width = kWindowBaseWidth;
    return {width, heightForWidth(width)};
}

// Builds a whole panel that is never shown, with a text-size store of its own, and asks it for its
// height. The store is declared before the panel and so outlives it.
int ResultOverlayView::measuredHeight(int width, int textScale, const QString& text,
                                      const std::optional<QString>& icon, bool hasOpen,
                                      const QString& openTitle)
{
    OverlayTextScale scale(textScale);
    Options options;
    options.text = text;
    options.icon = icon;
    options.openTitle = openTitle;
    if (hasOpen) {
        // Only the presence of the action counts here: it makes buildControls add the open button.
        options.onOpen = [] {};
    }
    options.autoCloseDuration = kMeasuredDuration;
    const ResultOverlayView copy(std::move(options), scale);
    return copy.heightForWidth(width);
}

// With a window factor of 1.5 the width is 900 and the least height 117 * 1.5 = 175.5, rounded up
// to 176. If the screen has room for 800, the width drops to 800 before measuring, because
// narrower text wraps into more lines.
QSize ResultOverlayView::windowSize(int textScale, const QString& text, const std::optional<QString>& icon,
                                    bool hasOpen, const QString& openTitle, const QSize& available)
{
    const double factor = OverlayTextScale::windowFactor(textScale);
    int width = int(std::lround(kWindowBaseWidth * factor));
    // A default QSize is -1 by -1, so without a given room neither limit applies.
    if (available.width() > 0) {
        width = std::min(width, available.width());
    }
    const int measured = measuredHeight(width, textScale, text, icon, hasOpen, openTitle);
    int height = std::max(int(std::ceil(kWindowBaseMinimumHeight * factor)), measured);
    // Applied last, so the room on the screen wins over both the least height and the measured
    // one.
    if (available.height() > 0) {
        height = std::min(height, available.height());
    }
    return {width, height};
}

// Makes the same checks as roundedImage: when this is false, the card would show an empty square.
bool ResultOverlayView::hasImage(const QString& name)
{
    const QString path = imagePath(name);
    return !path.isEmpty() && QFile::exists(path);
}

// The card is a layout and cannot paint itself, so its background is drawn here. Its geometry
// includes the insets, so the black reaches 16 points beyond the contents at the sides and 14
// above and below.
void ResultOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(m_card->geometry()), kCardRadius, kCardRadius);
}
