/*
 * Fills an empty conversation with a prompt and a row of question chips. One table of source
 * strings feeds both the chips and questions(). A chip shows the translation, while a click emits
 * picked() with the source string, so what is sent does not depend on the interface language.
 */
#include "Features/MeetingChat/ChatSuggestions.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// The macro only marks the strings for translation and leaves them unchanged. Its context must
// match the one given to translate() below, or the lookup finds nothing and the chip shows the
// source text.
constexpr std::array kChatSuggestionTexts = {
    QT_TRANSLATE_NOOP("ChatSuggestions", "О чём была встреча?"),
    QT_TRANSLATE_NOOP("ChatSuggestions", "Какие задачи и на ком?"),
    QT_TRANSLATE_NOOP("ChatSuggestions", "Что осталось без ответа?"),
};

QFont chipFont()
{
    return KSFont::ksSystem(12.5);
}

// One suggested question: its text inset 13 x 7 on a white capsule with a hairline.
class SuggestionChip : public QAbstractButton
{
public:
    SuggestionChip(const QString& shown, QWidget* parent) : QAbstractButton(parent)
    {
        setText(shown);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFont(chipFont());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The text's size is rounded up so that it is not cut, then gets 13 on the left and right
        // and 7 above and below: a text 100.2 wide gives 101 + 26 = 127.
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 26,
                int(std::ceil(metrics.height())) + 14};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(rect());
        QColor line = DSColors::dsLineBase();
        line.setAlphaF(0.16);
        DSSurfacePainter::paintOutlined(painter, capsule, DSSurfacePainter::capsuleRadius(capsule),
                                        DSColors::dsSurface(), line);
        painter.setPen(DSColors::dsText());
        painter.setFont(font());
        painter.drawText(capsule, Qt::AlignCenter, text());
    }
};

} // namespace

ChatSuggestions::ChatSuggestions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("suggestions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 4);
    column->setSpacing(12);
    auto* prompt = new DSLabel(tr("Спросите что угодно об этой встрече"), this);
    prompt->setExplicitFont(KSFont::ksSystem(14));
    prompt->setColor(DSColors::dsTextSoft());
    column->addWidget(prompt, 0, Qt::AlignHCenter);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    // This stretch and the equal one after the loop share the spare width, which centres the
    // chips.
    chips->addStretch(1);
    for (const char* question : kChatSuggestionTexts) {
        auto* chip = new SuggestionChip(QCoreApplication::translate("ChatSuggestions", question), this);
        // The lambda keeps its own copy of the string, as the click comes long after the loop has
        // ended.
        const QString sent = QString::fromUtf8(question);
        connect(chip, &QAbstractButton::clicked, this, [this, sent] { emit picked(sent); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
}

QStringList ChatSuggestions::questions()
{
    QStringList list;
    for (const char* question : kChatSuggestionTexts) {
        list.append(QString::fromUtf8(question));
    }
    return list;
}
