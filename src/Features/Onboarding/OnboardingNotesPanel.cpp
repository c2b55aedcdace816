#include "Features/Onboarding/OnboardingNotesPanel.h"

#include "Features/Onboarding/OnbDictationPill.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingNoteText.h"
#include "Features/Onboarding/OnboardingTryController.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbWindowButtons.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr double kNotesWindowRadius = 12;
constexpr int kNotesScrollMs = 150;

QColor notesInk()
{
    return Color::hex(0x281E5A);
}

} // namespace

OnboardingNotesPanel::OnboardingNotesPanel(OnboardingTryController& trial, QWidget* parent)
    : QWidget(parent), m_trial(trial), m_scroll(new QScrollArea(this)), m_text(new OnboardingNoteText),
      m_pill(new OnbDictationPill(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_text);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_text->setAutoFillBackground(false);
    connect(&trial, &OnboardingTryController::fieldChanged, this, [this] {
        followTrial();
        scrollToEnd();
    });
    connect(&trial, &OnboardingTryController::phaseChanged, this, &OnboardingNotesPanel::followTrial);
    connect(&trial.dictation(), &OnboardingDictation::amplitudeChanged, this,
            [this] { m_pill->setAmplitude(m_trial.pillAmplitude()); });
    followTrial();
}

bool OnboardingNotesPanel::showsTypingCaret() const
{
    switch (m_trial.phase()) {
    case OnboardingTryController::Phase::typing:
        return true;
    case OnboardingTryController::Phase::listening:
        return m_trial.isLive();
    case OnboardingTryController::Phase::idle:
    case OnboardingTryController::Phase::done:
        return false;
    }
    return false;
}

void OnboardingNotesPanel::followTrial()
{
    const bool listening = m_trial.phase() == OnboardingTryController::Phase::listening;
    const QString placeholder =
        listening ? QCoreApplication::translate("OnboardingTryView", "Говорите…")
                  : QCoreApplication::translate("OnboardingTryView", "Здесь появится ваш текст");
    const bool highlighted =
        !m_trial.isDictation() && m_trial.phase() == OnboardingTryController::Phase::idle;
    m_text->setContent(m_trial.field(), placeholder, showsTypingCaret(), highlighted);
    m_pill->setState(m_trial.pillState());
    m_pill->setAmplitude(m_trial.pillAmplitude());
}

void OnboardingNotesPanel::scrollToEnd()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_text->adjustSize();
    auto* glide = new QPropertyAnimation(bar, "value", bar);
    glide->setDuration(kNotesScrollMs);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    glide->setEndValue(std::max(0, m_text->heightForWidth(m_scroll->viewport()->width()) - kNotesTextHeight));
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect OnboardingNotesPanel::windowRect() const
{
    const int windowHeight = kNotesTitleBarHeight + kNotesTextHeight;
    return {kNotesSideInset, (height() - windowHeight) / 2, std::max(0, width() - 2 * kNotesSideInset),
            windowHeight};
}

void OnboardingNotesPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect window = windowRect();
    m_scroll->setGeometry(window.left(), window.top() + kNotesTitleBarHeight, window.width(),
                          kNotesTextHeight);
    const QSize pill = m_pill->size();
    m_pill->move((width() - pill.width()) / 2, height() - kNotesPillBottom - pill.height() + 22);
    m_pill->raise();
}

void OnboardingNotesPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Color::hex(0xEEEEFB));
    const QRectF window = windowRect();
    DSShadowCache::paint(painter, window, kNotesWindowRadius,
                         DSShadow{Color::withOpacity(notesInk(), 0.14), 25, 20});
    QPainterPath outline;
    outline.addRoundedRect(window, kNotesWindowRadius, kNotesWindowRadius);
    painter.fillPath(outline, Qt::white);

    painter.save();
    painter.setClipPath(outline);
    const QRectF bar(window.left(), window.top(), window.width(), kNotesTitleBarHeight);
    painter.fillRect(QRectF(bar.left(), bar.bottom() - 1, bar.width(), 1), Color::hex(0xEEEDF3));
    const double buttons = OnbWindowButtons::paint(painter, bar, 18);
    painter.setFont(KSFont::ksSystem(13, QFont::DemiBold));
    painter.setPen(Onb::muted());
    painter.drawText(bar.adjusted(buttons, 0, -buttons, 0), Qt::AlignCenter,
                     QCoreApplication::translate("OnboardingTryView", "Заметки"));
    painter.restore();

    painter.setPen(QPen(Color::withOpacity(notesInk(), 0.06), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window.adjusted(0.5, 0.5, -0.5, -0.5), kNotesWindowRadius - 0.5,
                            kNotesWindowRadius - 0.5);
}
