/*
 * Builds the sign-in screen once and afterwards updates it in place. The constructor lays two
 * blocks over each other in one grid cell; from then on every change the view model announces runs
 * render(), which reads all values afresh and leaves the choice of block to showBlock(). A change
 * of block moves one tween between 0 (idle) and 1 (waiting): applyFade() turns its value into two
 * opacities, and finishFade() hides the block that lost. m_showsWaiting names the block being
 * headed for, even in the middle of a fade, and the focus and key handling go by it. Clicks are
 * handed to the view model, and their handlers change nothing on screen themselves.
 */
#include "Features/Auth/AuthView.h"

#include "Features/Auth/AuthLegalLine.h"
#include "Features/Auth/AuthManualAddress.h"
#include "Features/Auth/AuthOfflineBanner.h"
#include "Features/Auth/AuthStatusCapsule.h"
#include "Features/Auth/AuthTypingLine.h"
#include "Features/Auth/AuthViewModel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbIllustration.h"
#include "Shared/OnboardingKit/OnbLogo.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/OnboardingKit/OnboardingWindowConfigurator.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double kLeadWidth = 400;
constexpr double kFadeSeconds = 0.25;

QFont headlineFont()
{
    QFont font = Onb::display();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -3.4);
    return font;
}

// The label has no parent yet: the layout it is added to gives it one, so a caller that never adds
// it would leak it.
DSLabel* label(const QString& text, const QFont& font, const QColor& color)
{
    auto* result = new DSLabel(text);
    result->setExplicitFont(font);
    result->setColor(color);
    return result;
}

DSLabel* leadText(const QString& text)
{
    DSLabel* result = label(text, KSFont::ksSystem(16), Onb::muted());
    result->setExtraLineSpacing(6);
    result->setWrapping(true, kLeadWidth);
    return result;
}

// Passing the owner installs the layout on it at once, so widgets added later become the owner's
// children. row() below differs: its layout belongs to nobody until the caller nests it or sets it
// on a widget.
QVBoxLayout* stack(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Shows or hides a part of the screen only where that changes what is shown: showing a part that is
// not hidden lays it out at once, at whatever size it has before the screen is on screen.
void setShown(QWidget* part, bool shown)
{
    // isHidden() is the part's own flag, while isVisible() would be false for every part as long
    // as the window is not shown. Equal values mean a change is due: a hidden part (true) that is
    // to be shown (true) is switched, a part that is not hidden (false) and is to be shown (true)
    // is left alone.
    if (part->isHidden() == shown) {
        part->setVisible(shown);
    }
}

QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

AuthView::AuthView(AuthViewModel& viewModel, UrlOpener& urlOpener, const QString& apiBaseURL, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_fade(new DSTween(0, this))
{
    setObjectName(QStringLiteral("authView"));
    setMinimumSize(Onb::windowSize.width(), kMinimumHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::hex(0xF6F5F2));
    setPalette(palette);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The stretch of 1 gives this column all the width the fixed-width illustration leaves over.
    columns->addWidget(buildLeftColumn(urlOpener, apiBaseURL), 1);
    auto* illustration = new OnbIllustration(QStringLiteral("onb-login"), Color::hex(0xB9ACE6));
    illustration->setObjectName(QStringLiteral("illustration"));
    illustration->setFixedWidth(kIllustrationWidth);
    columns->addWidget(illustration);

    // The banner is a child of the screen but in no layout, so that it can lie over both columns.
    // Its size and position are therefore set by hand in placeBanner().
    m_banner = new AuthOfflineBanner(this);
    m_banner->setObjectName(QStringLiteral("offlineBanner"));

    // Connected before the tween is first moved below, so that whatever it signals for the
    // starting position reaches applyFade() and finishFade(). All widgets these slots touch must
    // exist by now.
    connect(m_fade, &DSTween::valueChanged, this, &AuthView::applyFade);
    connect(m_fade, &DSTween::finished, this, &AuthView::finishFade);
    connect(&m_viewModel, &AuthViewModel::changed, this, &AuthView::render);

    // The starting block is recorded before the first render(), which makes showBlock() return
    // early: a screen built while the browser page is open starts with the tween at 1 and no
    // cross-fade.
    m_showsWaiting = m_viewModel.isAwaitingBrowser();
    m_fade->jumpTo(m_showsWaiting ? 1 : 0);
    render();
    // Focus given to the screen as a whole lands on the main button.
    setFocusProxy(m_mainButton);
    fixedOnboardingWindow(this);
}

QString AuthView::mainButtonTitle()
{
    return tr("Войти через браузер  ↗");
}

QWidget* AuthView::buildLeftColumn(UrlOpener& urlOpener, const QString& apiBaseURL)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("leftColumn"));
    QVBoxLayout* layout = stack(column);
    layout->setContentsMargins(64, 76, 64, 44);
    layout->addWidget(buildLogoRow());
    layout->addSpacing(64);

    auto* blocks = new QWidget;
    auto* overlay = new QGridLayout(blocks);
    overlay->setContentsMargins(0, 0, 0, 0);
    m_idle = buildIdleBlock(urlOpener, apiBaseURL);
    m_waiting = buildWaitingBlock();
    // Both blocks share cell (0, 0), so they overlap during the cross-fade and swapping them does
    // not move the logo row above.
    overlay->addWidget(m_idle, 0, 0);
    overlay->addWidget(m_waiting, 0, 0);
    // Each widget owns the effect set on it, and the two are faded separately. applyFade() writes
    // to both without a check, so they have to be created before the tween moves.
    m_idleOpacity = new QGraphicsOpacityEffect(m_idle);
    m_idle->setGraphicsEffect(m_idleOpacity);
    m_waitingOpacity = new QGraphicsOpacityEffect(m_waiting);
    m_waiting->setGraphicsEffect(m_waitingOpacity);
    layout->addWidget(blocks, 1);
    return column;
}

QWidget* AuthView::buildLogoRow()
{
    auto* holder = new QWidget;
    QHBoxLayout* layout = row(14);
    holder->setLayout(layout);
    layout->addWidget(new OnbLogo(48));
    QFont font = KSFont::ksSystem(26, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    // The product name is shown as it is in every language.
    layout->addWidget(label(QStringLiteral("Kestro"), font, Onb::text()));
    layout->addStretch(1);
    return holder;
}

// Returns the holder to show or hide and hands the label inside it back through errorLabel, since
// render() needs both. The 16 px gap above the text is the holder's own margin, so hiding the
// holder removes the gap as well.
QWidget* AuthView::buildErrorLine(DSLabel*& errorLabel)
{
    auto* holder = new QWidget;
    QVBoxLayout* layout = stack(holder);
    layout->setContentsMargins(0, 16, 0, 0);
    errorLabel = label(QString(), KSFont::ksSystem(13), Color::hex(0xC4453A));
    errorLabel->setObjectName(QStringLiteral("errorLine"));
    errorLabel->setWrapping(true, kLeadWidth);
    layout->addWidget(errorLabel, 0, Qt::AlignLeft);
    // An explicit hide() survives being added to a layout, so the line stays away until render()
    // has an error for it.
    holder->hide();
    return holder;
}

QWidget* AuthView::buildIdleBlock(UrlOpener& urlOpener, const QString& apiBaseURL)
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("idleBlock"));
    QVBoxLayout* layout = stack(block);
    layout->addWidget(label(tr("Говорите."), headlineFont(), Onb::text()));
    auto* typing = new AuthTypingLine;
    typing->setFont(headlineFont());
    layout->addWidget(typing);
    layout->addSpacing(26);
    layout->addWidget(
        leadText(tr("Диктовка и протоколы встреч для Linux. Нажмите клавишу и просто говорите — "
                    "текст появится там, где стоит курсор.")));
    layout->addSpacing(36);

    m_mainButton = new OnbPrimaryButton(mainButtonTitle());
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    m_mainButton->setButtonHeight(52);
    m_mainButton->setFullWidth(false);
    // The view model passes the start on without checking canStartBrowserLogin(), so for this
    // button it is the enabled state set in render() that holds a start back.
    connect(m_mainButton, &OnbPrimaryButton::clicked, this, [this] { m_viewModel.startBrowserLogin(); });
    layout->addWidget(m_mainButton, 0, Qt::AlignLeft);

    m_idleErrorLine = buildErrorLine(m_idleError);
    layout->addWidget(m_idleErrorLine);
    m_manualAddress = new AuthManualAddress;
    layout->addWidget(m_manualAddress, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // However short the window, the address keeps its distance from the terms line.
    layout->addSpacing(24);

    auto* legal = new AuthLegalLine(urlOpener, apiBaseURL);
    legal->setObjectName(QStringLiteral("legalLine"));
    layout->addWidget(legal);
    return block;
}

QWidget* AuthView::buildWaitingBlock()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("waitingBlock"));
    QVBoxLayout* layout = stack(block);
    layout->addWidget(label(tr("Проверьте"), headlineFont(), Onb::text()));
    layout->addWidget(label(tr("браузер."), headlineFont(), Onb::lavender()));
    layout->addSpacing(26);
    layout->addWidget(leadText(tr("Мы открыли страницу входа. Подтвердите вход — Kestro продолжит сам.")), 0,
                      Qt::AlignLeft);
    layout->addSpacing(44);

    QHBoxLayout* status = row(24);
    status->addWidget(new AuthStatusCapsule, 0, Qt::AlignVCenter);
    QHBoxLayout* actions = row(20);
    auto* reopen = new OnbTextButton(tr("Открыть снова"), true);
    reopen->setObjectName(QStringLiteral("reopenButton"));
    // Opening the page again is a full new start, the same call the main button makes.
    connect(reopen, &OnbTextButton::clicked, this, [this] { m_viewModel.startBrowserLogin(); });
    actions->addWidget(reopen, 0, Qt::AlignVCenter);
    auto* cancel = new QPushButton(tr("Отмена"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFont(KSFont::ksSystem(13, QFont::Medium));
    // name() yields the colour as #rrggbb, which the style sheet accepts; an alpha value would be
    // lost here.
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0;"
                                         " color: %1; }")
                              .arg(Onb::faint().name()));
    connect(cancel, &QPushButton::clicked, this, [this] { m_viewModel.cancelLogin(); });
    actions->addWidget(cancel, 0, Qt::AlignVCenter);
    status->addLayout(actions);
    status->addStretch(1);
    layout->addLayout(status);

    m_waitingErrorLine = buildErrorLine(m_waitingError);
    layout->addWidget(m_waitingErrorLine);
    // Offered once the page is late to answer: the browser may never have shown it.
    m_waitingManualAddress = new AuthManualAddress;
    m_waitingManualAddress->setObjectName(QStringLiteral("waitingManualAddress"));
    layout->addWidget(m_waitingManualAddress, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return block;
}

// Runs once from the constructor and then after each change, so every step must be harmless when
// nothing has changed. showBlock() comes first because the focus step at the end relies on
// m_showsWaiting being up to date.
void AuthView::render()
{
    showBlock(m_viewModel.isAwaitingBrowser());
    // Read before setEnabled(), because the focus is moved only if the button was disabled until
    // now. Without this, each change of the view model would pull the focus away from a control
    // the user had tabbed to.
    const bool wasEnabled = m_mainButton->isEnabled();
    m_mainButton->setEnabled(m_viewModel.canStartBrowserLogin());

    const std::optional<QString> error = m_viewModel.authError();
    // Both blocks get the same error, so a block that fades in already carries it and the one
    // fading out does not lose it halfway.
    m_idleError->setText(error.value_or(QString()));
    m_waitingError->setText(error.value_or(QString()));
    setShown(m_idleErrorLine, error.has_value());
    setShown(m_waitingErrorLine, error.has_value());
    // A missing address is passed on as an empty QUrl.
    m_manualAddress->setAddress(m_viewModel.manualSignInURL().value_or(QUrl()));
    m_waitingManualAddress->setAddress(m_viewModel.manualSignInURL().value_or(QUrl()));
    // An error line above already tells the user to open the address by hand.
    m_manualAddress->setHintShown(!error.has_value());
    m_waitingManualAddress->setHintShown(!error.has_value());

    setShown(m_banner, m_viewModel.isOffline());
    // Has to follow setShown(): placeBanner() skips a hidden banner, so one that has just appeared
    // would otherwise stay unplaced until the next resize.
    placeBanner();
    // The main button is the idle block's default again as soon as it can act.
    if (!wasEnabled) {
        focusMainButtonIfIdle();
    }
}

// Called on every render(), and does nothing unless the wanted block differs from the one already
// headed for, so a running fade is not restarted by unrelated changes.
void AuthView::showBlock(bool waiting)
{
    if (waiting == m_showsWaiting) {
        return;
    }
    m_showsWaiting = waiting;
    QWidget* incoming = waiting ? m_waiting : m_idle;
    QWidget* outgoing = waiting ? m_idle : m_waiting;
    // The roles change at once, not at the end of the fade: a click during the 0.25 s reaches the
    // incoming block and not a button that is disappearing.
    outgoing->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    incoming->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // finishFade() switched the effects off, and a disabled effect draws its block at full
    // opacity. Both are enabled and set to the tween's present value before show(), so the
    // incoming block does not flash. From rest at 0 the waiting block appears with opacity 0; on a
    // reversal at 0.4 the blocks stay at 0.6 and 0.4.
    m_idleOpacity->setEnabled(true);
    m_waitingOpacity->setEnabled(true);
    applyFade(m_fade->value());
    incoming->show();
    const qreal target = waiting ? 1 : 0;
    // A fade nobody can see, or one the user has asked to do without, is replaced by a jump to its
    // end.
    if (!isVisible() || DSReduceMotion::instance().isOn()) {
        m_fade->jumpTo(target);
        return;
    }
    m_fade->animateTo(target, DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, kFadeSeconds));
}

// The two opacities add up to 1: at 0.25 the idle block has 0.75 and the waiting block 0.25.
void AuthView::applyFade(qreal towardsWaiting)
{
    m_idleOpacity->setOpacity(1 - towardsWaiting);
    m_waitingOpacity->setOpacity(towardsWaiting);
}

// Brings the blocks to rest. If the tween is running, a fade is still under way, and hiding a
// block now would cut it short.
void AuthView::finishFade()
{
    if (m_fade->isRunning()) {
        return;
    }
    // The losing block is really hidden, not just transparent, so it can no longer take the
    // keyboard focus or claim space in the shared cell.
    setShown(m_idle, !m_showsWaiting);
    setShown(m_waiting, m_showsWaiting);
    // Set here too, because showBlock() returns early for the starting block and leaves its mouse
    // attributes untouched.
    m_idle->setAttribute(Qt::WA_TransparentForMouseEvents, m_showsWaiting);
    m_waiting->setAttribute(Qt::WA_TransparentForMouseEvents, !m_showsWaiting);
    // Drawing through the effect costs an offscreen pass; a block at full opacity needs none.
    m_idleOpacity->setEnabled(false);
    m_waitingOpacity->setEnabled(false);
    focusMainButtonIfIdle();
}

// Leaves the focus alone while the waiting block is headed for or the button cannot act. Otherwise
// the button takes it if the window has no focus widget or that widget belongs to this screen.
void AuthView::focusMainButtonIfIdle()
{
    if (m_showsWaiting || !m_mainButton->isEnabled()) {
        return;
    }
    // Focus that lies outside this screen (another part of the window) stays where it is.
    QWidget* focused = window()->focusWidget();
    if (focused && focused != this && !isAncestorOf(focused)) {
        return;
    }
    m_mainButton->setFocus(Qt::OtherFocusReason);
}

// A hidden banner is sized and placed once it shows: measuring its text loads its font.
void AuthView::placeBanner()
{
    if (m_banner->isHidden()) {
        return;
    }
    // Resized first, because the centring uses the new width: on a screen 1000 wide, a banner 300
    // wide goes to x = (1000 - 300) / 2 = 350.
    m_banner->resize(m_banner->sizeHint());
    m_banner->move((width() - m_banner->width()) / 2, kBannerTop);
    m_banner->raise();
}

void AuthView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusMainButtonIfIdle();
}

void AuthView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The centre moves with the width, so the banner is placed again on every resize.
    placeBanner();
}

// Receives the keys that the focused child ignored. Return is the main key and Enter the one on
// the keypad. Whatever is not a confirmation the button can act on goes to the base class, so that
// a parent may still handle it.
void AuthView::keyPressEvent(QKeyEvent* event)
{
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!confirm || m_showsWaiting || !m_mainButton->isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // click() emits clicked() just as the mouse does, so both ways run the same handler.
    m_mainButton->click();
}
