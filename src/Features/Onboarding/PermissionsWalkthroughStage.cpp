/*
 * Draws the walkthrough's state and turns clicks into calls on it. Each numeric part of the state
 * has a tween under a string key: follow receives a changed field and sends its tween to the new
 * value, and each tween step asks for a repaint. The paint methods take positions, scales and
 * opacities from the tweens, and texts and plain on/off facts from the state. Click areas are
 * computed from the same tweened values, so they follow what is on screen even in mid-animation.
 * The script runs only between the show and hide events.
 */
#include "Features/Onboarding/PermissionsWalkthroughStage.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/OnbAsset.h"
#include "Shared/OnboardingKit/OnbWindowButtons.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTween.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// These sizes are shared by the drawing code and the geometry used for clicks, so a change here
// moves both together.
constexpr double kWalkAlertInset = 22;
constexpr double kWalkButtonRow = 40;
constexpr double kWalkTitleBar = 44;
constexpr double kWalkSidebar = 148;
constexpr double kWalkIndicatorGap = 8;

QColor walkBlack(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor walkRgb(double red, double green, double blue, double opacity = 1)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

QColor walkGrey(double level)
{
    return walkRgb(level, level, level);
}

// The accent of the desktop's suggested actions and switches.
QColor walkActionBlue(double opacity = 1)
{
    return walkRgb(0.21, 0.52, 0.89, opacity);
}

// A soft shadow under a rounded card: a few widening translucent outlines below it.
void paintWalkShadow(QPainter& painter, const QRectF& card, double radius, double blur, double drop,
                     double opacity)
{
    painter.setPen(Qt::NoPen);
    const int layers = 6;
    // Drawn from the widest to the narrowest, each with a sixth of the opacity. The layers overlap
    // near the card, so the shadow is darkest there and thins outwards: with a blur of 24 the
    // spreads run 24, 20, 16 down to 4.
    for (int layer = layers; layer >= 1; --layer) {
        const double spread = blur * layer / layers;
        painter.setBrush(walkBlack(opacity / layers));
        painter.drawRoundedRect(card.adjusted(-spread / 2, drop - spread / 2, spread / 2, drop + spread / 2),
                                radius + spread / 2, radius + spread / 2);
    }
}

// The title is only marked for translation here and looked up at each paint, so the table can be a
// compile-time constant and still follow the language.
struct WalkSidebarRow
{
    const char* icon;
    double red, green, blue;
    const char* title;
    // The scene whose page the row opens, or -1.
    int scene;
};

// The scene numbers must match the walkthrough's indices, as the sidebar highlights the row whose
// scene equals currentIdx.
constexpr WalkSidebarRow kWalkSidebarRows[] = {
    {"globe", 0.28, 0.62, 0.98, QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Сеть"), -1},
    {"sun.max", 0.52, 0.52, 0.56, QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Экран"), -1},
    {"mic.fill", 0.28, 0.62, 0.98, QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Звук"), 1},
    {"character.cursor.ibeam", 0.52, 0.52, 0.56,
     QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Клавиатура"), -1},
    {"accessibility", 0.28, 0.62, 0.98,
     QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Специальные возможности"), 0},
    {"gearshape", 0.52, 0.52, 0.56, QT_TRANSLATE_NOOP("PermissionsWalkthroughStage", "Система"), -1},
};

} // namespace

// Each tween starts from the state as it is now, so the first paint agrees with it. They are
// created before the connection because follow expects each key to be present.
PermissionsWalkthroughStage::PermissionsWalkthroughStage(PermissionsWalkthrough& walkthrough, QWidget* parent)
    : QWidget(parent), m_walkthrough(walkthrough)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const PermissionsWalkthrough::State& state = walkthrough.state();
    tween(QStringLiteral("alertOpacity"), state.alertOpacity);
    tween(QStringLiteral("alertScale"), state.alertScale);
    tween(QStringLiteral("windowScale"), state.windowScale);
    tween(QStringLiteral("windowX"), state.windowOffset.x());
    tween(QStringLiteral("windowY"), state.windowOffset.y());
    tween(QStringLiteral("windowOpacity"), state.windowOpacity);
    tween(QStringLiteral("cursorX"), state.cursorPos.x());
    tween(QStringLiteral("cursorY"), state.cursorPos.y());
    tween(QStringLiteral("cursorScale"), state.cursorScale);
    // On/off facts and the scene index become numbers, so the tint, the knob and the indicators
    // can pass through the values in between.
    tween(QStringLiteral("highlight"), state.highlight ? 1 : 0);
    tween(QStringLiteral("knob"), state.toggleOn ? 1 : 0);
    tween(QStringLiteral("indicator"), state.currentIdx);
    connect(&walkthrough, &PermissionsWalkthrough::changed, this, &PermissionsWalkthroughStage::follow);
}

// Called only by the constructor. The stage owns the tween as its parent, and the map keeps a
// plain pointer to it under the key.
DSTween* PermissionsWalkthroughStage::tween(const QString& key, double initial)
{
    auto* created = new DSTween(initial, this);
    connect(created, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    m_tweens.insert(key, created);
    return created;
}

// The key must be one registered in the constructor, since the tween found is used without a
// check.
double PermissionsWalkthroughStage::value(const QString& key) const
{
    return m_tweens.value(key)->value();
}

void PermissionsWalkthroughStage::move(const QString& key, double target, const DSAnimation& animation)
{
    DSTween* moving = m_tweens.value(key);
    // A zero duration marks a plain write, which has to show at once. A hidden stage jumps as
    // well, so it does not come back in the middle of an old movement.
    if (animation.duration <= 0 || !isVisible()) {
        moving->jumpTo(target);
        return;
    }
    moving->animateTo(target, animation);
}

// Explicit animations come with the write; the pointer, the row tint, the switch's knob and the
// indicators animate by their own rules however they were written.
void PermissionsWalkthroughStage::follow(Field field, const DSAnimation& animation)
{
    const PermissionsWalkthrough::State& state = m_walkthrough.state();
    switch (field) {
    case Field::alertOpacity:
        move(QStringLiteral("alertOpacity"), state.alertOpacity, animation);
        break;
    case Field::alertScale:
        move(QStringLiteral("alertScale"), state.alertScale, animation);
        break;
    case Field::windowScale:
        move(QStringLiteral("windowScale"), state.windowScale, animation);
        break;
    case Field::windowOffset:
        move(QStringLiteral("windowX"), state.windowOffset.x(), animation);
        move(QStringLiteral("windowY"), state.windowOffset.y(), animation);
        break;
    case Field::windowOpacity:
        move(QStringLiteral("windowOpacity"), state.windowOpacity, animation);
        break;
    case Field::cursorPos:
        // A pointer that is not on the stage shows directly at its new place.
        if (!state.cursorVisible) {
            move(QStringLiteral("cursorX"), state.cursorPos.x(), {});
            move(QStringLiteral("cursorY"), state.cursorPos.y(), {});
            break;
        }
        // The pointer is on the stage, so it glides. The animation sent with the write is ignored
        // here and in the cases below, each of which brings its own.
        move(QStringLiteral("cursorX"), state.cursorPos.x(), DSAnimation::spring(0.52, 0.72));
        move(QStringLiteral("cursorY"), state.cursorPos.y(), DSAnimation::spring(0.52, 0.72));
        break;
    case Field::cursorScale:
        move(QStringLiteral("cursorScale"), state.cursorScale,
             DSAnimation::cubic({0.42, 0}, {0.58, 1}, 0.08));
        break;
    case Field::highlight:
        move(QStringLiteral("highlight"), state.highlight ? 1 : 0,
             DSAnimation::cubic({0.42, 0}, {0.58, 1}, 0.2));
        break;
    case Field::toggleOn:
        move(QStringLiteral("knob"), state.toggleOn ? 1 : 0, DSAnimation::spring(0.28, 0.7));
        break;
    case Field::currentIdx:
        move(QStringLiteral("indicator"), state.currentIdx, DSAnimation::spring(0.35, 0.8));
        break;
    // These two have no tween: paintEvent reads them straight from the state, so the repaint below
    // is enough.
    case Field::alertVisible:
    case Field::cursorVisible:
        break;
    }
    update();
}

void PermissionsWalkthroughStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the stage is shown the script starts again from the first missing permission, and
    // stays still if there is none.
    m_walkthrough.startCycle();
}

void PermissionsWalkthroughStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_walkthrough.stop();
}

// Adds up the alert's parts from top to bottom: inset, logo, gap, title, gap, message, gap,
// divider and button row. The fixed parts make 149 and the two texts add their wrapped heights.
// paintAlert steps down by the same numbers, so the two must be changed together.
double PermissionsWalkthroughStage::alertHeight() const
{
    const QString title = PermissionsWalkthrough::alertTitles()[m_walkthrough.state().currentIdx];
    const double inner = kAlertWidth - 2 * kWalkAlertInset;
    // The height of 1000 is just generous room, so the text wraps by width alone and the box
    // returns its real height.
    const QRectF titleBox =
        QFontMetricsF(KSFont::ksBodyStrong())
            .boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, title);
    const QRectF messageBox =
        QFontMetricsF(KSFont::ksCaption())
            .boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                          tr("Разрешите это в параметрах системы."));
    return kWalkAlertInset + 48 + 10 + titleBox.height() + 10 + messageBox.height() + 18 + 1 + kWalkButtonRow;
}

// The right half of the button row as it appears on the stage. It repeats paintAlert's transform
// by hand: a point keeps its direction from the centre and its distance is multiplied by the
// scale, so at 0.9 a corner 100 points away lands 90 away.
QRectF PermissionsWalkthroughStage::alertAllowRect() const
{
    const double height = alertHeight();
    const QPointF centre = QRectF(rect()).center();
    const double scale = value(QStringLiteral("alertScale"));
    const QRectF cell(kAlertWidth / 2, height - kWalkButtonRow, kAlertWidth / 2, kWalkButtonRow);
    const QPointF origin = centre - QPointF(kAlertWidth / 2, height / 2);
    const QPointF topLeft = centre + (origin + cell.topLeft() - centre) * scale;
    return QRectF(topLeft, cell.size() * scale);
}

// Mirrors paintWindow's transform. The offset is added to the centre unscaled, so an offset of
// (-130, 43) moves the window 130 left and 43 down at any zoom.
QRectF PermissionsWalkthroughStage::windowRect() const
{
    const double scale = value(QStringLiteral("windowScale"));
    const QPointF centre =
        QRectF(rect()).center() + QPointF(value(QStringLiteral("windowX")), value(QStringLiteral("windowY")));
    const QSizeF size = kWindowSize * scale;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The current scene's indicator is a 28-point capsule, the other an 8-point dot; a change of scene
// moves the width from one to the other on a spring.
QRectF PermissionsWalkthroughStage::indicatorRect(int index) const
{
    // A spring can run past its target, and the clamp keeps the widths between 8 and 28.
    const double position = std::clamp(value(QStringLiteral("indicator")), 0.0, 1.0);
    // The two widths add up to 36 at every position, so with the gap the row is 44 wide and stays
    // centred while the capsule moves. At position 0.25 the widths are 8 + 20 * 0.75 = 23 and 8 +
    // 20 * 0.25 = 13.
    const double rowWidth = 28 + kWalkIndicatorGap + 8;
    double x = (width() - rowWidth) / 2;
    const double y = height() - 20 - 8;
    for (int i = 0; i < 2; ++i) {
        const double w = 8 + 20 * (1 - std::abs(position - i));
        if (i == index) {
            return QRectF(x, y, w, 8);
        }
        x += w + kWalkIndicatorGap;
    }
    // An index other than 0 or 1 gets an empty rectangle, which contains no point.
    return {};
}

// Tests the areas from the topmost down, the reverse of the painting order: indicators, then the
// window, then the alert. A click on an indicator is used up even when its scene is already
// current.
void PermissionsWalkthroughStage::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    for (int index = 0; index < 2; ++index) {
        if (indicatorRect(index).contains(at)) {
            m_walkthrough.switchTo(index);
            return;
        }
    }
    // A window faded out takes no clicks; a visible one covers the alert beneath it.
    const bool windowCovers = value(QStringLiteral("windowOpacity")) > 0.01 && windowRect().contains(at);
    // Only the shown state and the place are tested here. Whether the alert is already closing is
    // decided by userPressedAllow().
    if (m_walkthrough.state().alertVisible && !windowCovers && alertAllowRect().contains(at)) {
        m_walkthrough.userPressedAllow();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The order is the stacking: the window covers the alert, the pointer lies over both, and the
// indicators come last. mousePressEvent relies on the same order.
void PermissionsWalkthroughStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const PermissionsWalkthrough::State& state = m_walkthrough.state();
    if (state.alertVisible) {
        paintAlert(painter);
    }
    paintWindow(painter);
    if (state.cursorVisible) {
        paintCursor(painter);
    }
    paintIndicators(painter);
}

// The transform puts the origin at the card's top left corner, with the scaling around the stage's
// centre, so the rest can use unscaled card coordinates. Changes to it belong in alertAllowRect
// too, or clicks would miss the drawn button.
void PermissionsWalkthroughStage::paintAlert(QPainter& painter) const
{
    const double opacity = value(QStringLiteral("alertOpacity"));
    if (opacity <= 0) {
        return;
    }
    const double height = alertHeight();
    const QPointF centre = QRectF(rect()).center();
    const double scale = value(QStringLiteral("alertScale"));
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-kAlertWidth / 2, -height / 2);
    const QRectF card(0, 0, kAlertWidth, height);
    paintWalkShadow(painter, card, 12, 24, 8, 0.22);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 12, 12);

    const double inner = kAlertWidth - 2 * kWalkAlertInset;
    double y = kWalkAlertInset;
    QPainterPath logoClip;
    const QRectF logo((kAlertWidth - 48) / 2, y, 48, 48);
    logoClip.addRoundedRect(logo, 11, 11);
    // The inner save and restore limit the rounded clip to the logo. The white fill beneath shows
    // through wherever the image is transparent.
    painter.save();
    painter.setClipPath(logoClip);
    painter.fillRect(logo, Qt::white);
    OnbAsset::paintStretched(painter, QStringLiteral("logo"), logo);
    painter.restore();
    y += 48 + 10;

    const QString title = PermissionsWalkthrough::alertTitles()[m_walkthrough.state().currentIdx];
    painter.setFont(KSFont::ksBodyStrong());
    painter.setPen(walkBlack(0.82));
    // The title is measured first because its wrapped height decides where the message below it
    // starts.
    const QRectF titleBox = painter.boundingRect(QRectF(kWalkAlertInset, y, inner, 1000),
                                                 Qt::TextWordWrap | Qt::AlignHCenter, title);
    painter.drawText(QRectF(kWalkAlertInset, y, inner, titleBox.height()),
                     Qt::TextWordWrap | Qt::AlignHCenter, title);
    y += titleBox.height() + 10;
    painter.setFont(KSFont::ksCaption());
    painter.setPen(walkBlack(0.44));
    // The message gets all the room left above the divider, which by alertHeight's sum is its own
    // height plus the gap of 18.
    painter.drawText(QRectF(kWalkAlertInset, y, inner, height - kWalkButtonRow - 1 - y),
                     Qt::TextWordWrap | Qt::AlignHCenter, tr("Разрешите это в параметрах системы."));

    // The buttons are only drawn. A press on the right half is recognised by its position in
    // mousePressEvent, and the left half has no action behind it.
    const double rowTop = height - kWalkButtonRow;
    painter.fillRect(QRectF(0, rowTop - 1, kAlertWidth, 1), walkBlack(0.09));
    painter.fillRect(QRectF(kAlertWidth / 2 - 0.5, rowTop, 1, kWalkButtonRow), walkBlack(0.09));
    painter.setFont(KSFont::ksBody());
    painter.setPen(walkBlack(0.55));
    painter.drawText(QRectF(0, rowTop, kAlertWidth / 2, kWalkButtonRow), Qt::AlignCenter, tr("Не разрешать"));
    painter.setFont(KSFont::ksBodyStrong());
    painter.setPen(walkActionBlue());
    painter.drawText(QRectF(kAlertWidth / 2, rowTop, kAlertWidth / 2, kWalkButtonRow), Qt::AlignCenter,
                     tr("Разрешить"));
    painter.restore();
}

// Draws the whole window at full size in its own coordinates and lets the transform place and zoom
// it, so text and icons grow along with the frame. windowRect must describe the same placement for
// clicks.
void PermissionsWalkthroughStage::paintWindow(QPainter& painter) const
{
    const double opacity = value(QStringLiteral("windowOpacity"));
    if (opacity <= 0) {
        return;
    }
    const double scale = value(QStringLiteral("windowScale"));
    const QPointF centre =
        QRectF(rect()).center() + QPointF(value(QStringLiteral("windowX")), value(QStringLiteral("windowY")));
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-kWindowSize.width() / 2, -kWindowSize.height() / 2);
    const QRectF frame(QPointF(), kWindowSize);
    // The shadow lies outside the frame, so it has to be painted before the clip is set. The clip
    // then rounds the corners of the bars and panes, which are filled as plain rectangles.
    paintWalkShadow(painter, frame, 12, 30, 10, 0.22);
    QPainterPath outline;
    outline.addRoundedRect(frame, 12, 12);
    painter.setClipPath(outline);
    painter.fillRect(frame, walkGrey(0.968));
    paintTitleBar(painter);
    paintSidebar(painter);
    painter.fillRect(QRectF(kWalkSidebar, kWalkTitleBar, 1, kWindowSize.height() - kWalkTitleBar),
                     walkBlack(0.08));
    paintPane(painter, QRectF(kWalkSidebar + 1, kWalkTitleBar, kWindowSize.width() - kWalkSidebar - 1,
                              kWindowSize.height() - kWalkTitleBar));
    painter.restore();
}

// A Linux desktop's title bar: the title in the middle, the window buttons at the right.
void PermissionsWalkthroughStage::paintTitleBar(QPainter& painter) const
{
    const double width = kWindowSize.width();
    const QRectF bar(0, 0, width, kWalkTitleBar);
    painter.fillRect(bar, walkGrey(0.922));
    painter.fillRect(QRectF(0, kWalkTitleBar - 1, width, 1), walkBlack(0.08));
    // The width kept free for the buttons is left out on both sides, so the title stays centred in
    // the whole bar and not in the space beside them.
    const double side = OnbWindowButtons::paint(painter, bar) + 8;
    painter.setFont(KSFont::ksBodyStrong());
    painter.setPen(walkBlack(0.78));
    painter.drawText(QRectF(side, 0, width - 2 * side, kWalkTitleBar), Qt::AlignCenter, tr("Параметры"));
}

// Paints the imitation search field and the page rows. Heights come from the font, so larger text
// makes taller rows instead of overlapping ones.
void PermissionsWalkthroughStage::paintSidebar(QPainter& painter) const
{
    const QRectF column(0, kWalkTitleBar, kWalkSidebar, kWindowSize.height() - kWalkTitleBar);
    painter.fillRect(column, walkGrey(0.918));
    const QFontMetricsF body(KSFont::ksBody());
    const double fieldHeight = body.height() + 10;
    const QRectF field(10, column.top() + 10, kWalkSidebar - 20, fieldHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(walkBlack(0.07));
    painter.drawRoundedRect(field, 7, 7);
    DSIcon::paint(painter, QRectF(field.left() + 10, field.top(), 11, field.height()),
                  QStringLiteral("magnifyingglass"), 11, walkBlack(0.35));
    painter.setFont(KSFont::ksBody());
    painter.setPen(walkBlack(0.28));
    painter.drawText(QRectF(field.left() + 27, field.top(), field.width() - 27, field.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Поиск"));

    const int current = m_walkthrough.state().currentIdx;
    // A row is never lower than its 18-point tile plus 10: a 16-point font still gives 28, and
    // with the gap of 1 the rows repeat every 29 points.
    const double rowHeight = std::max(18.0, body.height()) + 10;
    double y = field.bottom() + 6;
    for (const WalkSidebarRow& row : kWalkSidebarRows) {
        const QRectF box(8, y, kWalkSidebar - 16, rowHeight);
        // Rows marked -1 are never selected, because the current index is 0 or 1.
        const bool selected = row.scene == current;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(walkActionBlue(0.14));
            painter.drawRoundedRect(box, 6, 6);
        }
        const QRectF tile(box.left() + 8, box.top() + (rowHeight - 18) / 2, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(walkRgb(row.red, row.green, row.blue));
        painter.drawRoundedRect(tile, 5, 5);
        DSIcon::paint(painter, tile, QString::fromLatin1(row.icon), 11, Qt::white);
        painter.setFont(KSFont::ksBody());
        painter.setPen(walkBlack(selected ? 0.88 : 0.72));
        // The row runs from 8 to 140 and the tile ends at 34, so the text starts at 41 and has 140
        // - 8 - 34 - 7 = 91 points. Longer titles are cut with an ellipsis.
        const QRectF textBox(tile.right() + 7, box.top(), box.right() - 8 - tile.right() - 7, rowHeight);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         body.elidedText(tr(row.title), Qt::ElideRight, textBox.width()));
        y += rowHeight + 1;
    }
}

// Paints the page of the current scene: a header with icon, title and description, then a divider
// and the single row with its switch. The layout runs downwards from measured text, so a taller
// description pushes the row and its switch down.
void PermissionsWalkthroughStage::paintPane(QPainter& painter, const QRectF& pane) const
{
    const PermissionsWalkthrough::State& state = m_walkthrough.state();
    painter.fillRect(pane, Qt::white);
    const int index = state.currentIdx;
    const QFontMetricsF strong(KSFont::ksBodyStrong());
    const QFontMetricsF caption(KSFont::ksCaption());
    const double textLeft = pane.left() + 14 + 28 + 10;
    const double textWidth = pane.right() - 14 - textLeft;
    const QString description = PermissionsWalkthrough::sectionDescs()[index];
    // The description gets its wrapped height, but no more than two lines, which limits how far it
    // can move the switch that the pointer aims at by a fixed offset.
    const double descHeight =
        std::min(caption.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, description).height(),
                 2 * caption.lineSpacing());
    const double textHeight = strong.height() + 2 + descHeight;
    const double headerTop = pane.top() + 16;
    // The header is as tall as the larger of the tile and the text, and both are then centred in
    // it, so they line up whichever is taller.
    const double headerHeight = std::max(28.0, textHeight);
    const QRectF tile(pane.left() + 14, headerTop + (headerHeight - 28) / 2, 28, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(walkRgb(0.28, 0.62, 0.98));
    painter.drawRoundedRect(tile, 7, 7);
    DSIcon::paint(painter, tile, PermissionsWalkthrough::sectionIcons()[index], 13, Qt::white,
                  QFont::DemiBold);
    const double textTop = headerTop + (headerHeight - textHeight) / 2;
    painter.setFont(KSFont::ksBodyStrong());
    painter.setPen(walkBlack(0.85));
    painter.drawText(QRectF(textLeft, textTop, textWidth, strong.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     PermissionsWalkthrough::sections()[index]);
    painter.setFont(KSFont::ksCaption());
    painter.setPen(walkBlack(0.4));
    painter.drawText(QRectF(textLeft, textTop + strong.height() + 2, textWidth, descHeight), Qt::TextWordWrap,
                     description);

    const double dividerY = headerTop + headerHeight + 12;
    painter.fillRect(QRectF(pane.left(), dividerY, pane.width(), 1), walkBlack(0.07));
    const QRectF row(pane.left(), dividerY + 1, pane.width(), 52);
    // The tween runs from 0 to 1 and scales the tint's opacity up to 0.06, so the row colours
    // gradually and is untinted at 0.
    painter.fillRect(row, walkActionBlue(0.06 * value(QStringLiteral("highlight"))));
    const QRectF icon(row.left() + 14, row.center().y() - 14, 28, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(walkRgb(0.28, 0.62, 0.98, 0.12));
    painter.drawRoundedRect(icon, 6, 6);
    DSIcon::paint(painter, icon, PermissionsWalkthrough::sectionIcons()[index], 13,
                  walkRgb(0.28, 0.62, 0.98));
    painter.setFont(KSFont::ksBody());
    painter.setPen(walkBlack(0.85));
    // The switch is placed before the title is drawn because the title ends 12 points short of it.
    // The 24 subtracted below is that gap plus the same one after the icon.
    const QRectF track(row.right() - 16 - 44, row.center().y() - 13, 44, 26);
    painter.drawText(QRectF(icon.right() + 12, row.top(), track.left() - icon.right() - 24, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, PermissionsWalkthrough::rowTitles()[index]);
    painter.setPen(Qt::NoPen);
    // The track takes its new colour at once from the state, while the knob slides over on its
    // tween.
    painter.setBrush(state.toggleOn ? walkActionBlue() : walkRgb(0.76, 0.76, 0.78));
    painter.drawRoundedRect(track, 13, 13);
    // The tween's 0..1 becomes -9..+9 around the track's middle. At -9 the 22-point knob reaches
    // 20 points left of the middle, which leaves a margin of 2 in the 44-point track, and +9
    // mirrors this on the right.
    const double knobOffset = -9 + 18 * value(QStringLiteral("knob"));
    const QRectF knob(track.center().x() + knobOffset - 11, track.center().y() - 11, 22, 22);
    // The same circle drawn one point lower in translucent black serves as the knob's shadow, so
    // it must come before the white one.
    painter.setBrush(walkBlack(0.2));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

// The state's position counts from the stage's centre, and the arrow's tip is drawn 7 left of it
// and 10 above: (79, 80) puts the tip at (72, 70).
void PermissionsWalkthroughStage::paintCursor(QPainter& painter) const
{
    const QPointF tip = QRectF(rect()).center() +
                        QPointF(value(QStringLiteral("cursorX")), value(QStringLiteral("cursorY"))) -
                        QPointF(7, 10);
    const double scale = value(QStringLiteral("cursorScale"));
    painter.save();
    painter.translate(tip);
    painter.scale(scale, scale);
    // The tip is the path's origin, so the scaling of a press shrinks the arrow towards the tip
    // and the point it touches does not move.
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 18);
    arrow.lineTo(4.5, 13.5);
    arrow.lineTo(7, 19);
    arrow.lineTo(9.5, 18);
    arrow.lineTo(7, 12.5);
    arrow.lineTo(12, 12.5);
    arrow.closeSubpath();
    painter.setPen(QPen(walkBlack(0.55), 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    painter.restore();
}

void PermissionsWalkthroughStage::paintIndicators(QPainter& painter) const
{
    const double position = std::clamp(value(QStringLiteral("indicator")), 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 2; ++index) {
        // The current indicator has opacity 0.72 and the other 0.28. Halfway through a change both
        // are at 0.28 + 0.44 * 0.5 = 0.5, in step with the widths from indicatorRect, which clamps
        // the position in the same way.
        painter.setBrush(walkBlack(0.28 + 0.44 * (1 - std::abs(position - index))));
        painter.drawRoundedRect(indicatorRect(index), 4, 4);
    }
}
