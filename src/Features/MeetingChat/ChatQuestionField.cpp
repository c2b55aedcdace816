/*
 * Lays out the question capsule and keeps its send button in step with the text. A change of the
 * text or of the awaiting flag runs renderSend(), which asks ChatSendRules two separate things:
 * whether the button is lit and whether it can be pressed. The field sends nothing itself; it
 * emits signals and leaves the draft in place for its owner to clear. The openness set from
 * outside shapes the outline and the shadow.
 */
#include "Features/MeetingChat/ChatQuestionField.h"

#include "Features/MeetingChat/ChatSendRules.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kQuestionFieldHeight = 44;
constexpr int kSendButtonSize = 32;

// The round send button: an upward arrow on dark when lit, on grey when not.
class SendButton : public QAbstractButton
{
public:
    explicit SendButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(kSendButtonSize, kSendButtonSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    void setLit(bool lit)
    {
        m_lit = lit;
        update();
    }
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_lit ? DSColors::dsPrimary() : DSColors::dsQuaternary());
        painter.drawEllipse(QRectF(rect()));
        DSIcon::paint(painter, QRectF(rect()), QStringLiteral("arrow.up"), 12, Qt::white, QFont::Bold);
    }

private:
    bool m_lit = false;
};

} // namespace

ChatQuestionField::ChatQuestionField(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_send(new SendButton(this))
{
    setObjectName(QStringLiteral("question-field"));
    setFixedHeight(kQuestionFieldHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 6, 0);
    row->setSpacing(8);
    auto* sparkle = new QLabel(this);
    sparkle->setPixmap(DSIcon::pixmap(QStringLiteral("sparkle"), 13, DSColors::dsBrand(), devicePixelRatioF(),
                                      QFont::Medium));
    row->addWidget(sparkle, 0, Qt::AlignVCenter);

    m_edit->setFrame(false);
    m_edit->setFont(KSFont::ksSystem(13.5));
    m_edit->setPlaceholderText(tr("Спросите об этой встрече"));
    // On macOS the system would otherwise draw its own focus ring inside the capsule.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    // A clear base lets the capsule painted by the parent show through the edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, DSColors::dsInk());
    palette.setColor(QPalette::PlaceholderText, DSColors::dsTertiary());
    m_edit->setPalette(palette);
    // QLineEdit has no signal for gaining focus, so the event is caught by a filter.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    row->addWidget(m_send, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, &ChatQuestionField::renderSend);
    connect(m_edit, &QLineEdit::returnPressed, this, &ChatQuestionField::returnPressed);
    connect(m_send, &QAbstractButton::clicked, this, &ChatQuestionField::sendClicked);
    // No textChanged has come yet, so this call gives the button its state for the empty draft:
    // grey and disabled.
    renderSend();
}

QString ChatQuestionField::draft() const
{
    return m_edit->text();
}

void ChatQuestionField::setDraft(const QString& draft)
{
    // When the text differs, setText() emits textChanged, which brings the send button up to date.
    m_edit->setText(draft);
}

void ChatQuestionField::setAwaitingAnswer(bool awaiting)
{
    m_awaiting = awaiting;
    renderSend();
}

void ChatQuestionField::setOpenness(double openness)
{
    m_openness = openness;
    update();
}

DSShadow ChatQuestionField::shadow() const
{
    QColor color = DSColors::dsShadowBase();
    // The shadow fades as the card opens: alpha 0.06 closed, 0.03 halfway, 0 fully open.
    color.setAlphaF(0.06 * (1.0 - m_openness));
    return DSShadow{color, 8, 4};
}

bool ChatQuestionField::isSendLit() const
{
    // The cast holds because the constructor puts a SendButton into m_send, whose declared type is
    // the base class.
    return static_cast<SendButton*>(m_send)->isLit();
}

void ChatQuestionField::renderSend()
{
    static_cast<SendButton*>(m_send)->setLit(ChatSendRules::isLit(draft()));
    // While an answer is awaited, a typed draft keeps the button dark but disabled, so lit and
    // enabled can differ.
    m_send->setEnabled(ChatSendRules::canPressSend(draft(), m_awaiting));
}

bool ChatQuestionField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        emit focused();
    }
    // The focus event is only observed; passing it on lets the edit handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void ChatQuestionField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    QColor line = DSColors::dsLineBase();
    // Alpha runs from 0.14 to 0.2 and the line's width from 0.5 to 1; at openness 0.5 they are
    // 0.17 and 0.75.
    line.setAlphaF(0.14 + (0.2 - 0.14) * m_openness);
    DSSurfacePainter::paintOutlined(painter, capsule, DSSurfacePainter::capsuleRadius(capsule),
                                    DSColors::dsSurface(), line, 0.5 + 0.5 * m_openness);
}
