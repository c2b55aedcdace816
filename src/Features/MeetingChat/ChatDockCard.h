#pragma once

#include "Shared/Styles/DSShadow.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class ChatQuestionField;
class DSTween;
class QVBoxLayout;
class RecordPill;

// The chat's card. Closed it is the input row alone, whose capsules cast their own shadows; open, a
// section (the header and the conversation) stands above the row on a white face with a rounded
// outline and two shadows. Opening and closing run over 0.28 s: the section fades in rising 14
// points (and out sinking), the face fades, the row's insets grow. The widget keeps room around the
// face for the shadows; its owner places it.
class ChatDockCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins kShadowRoom{16, 8, 16, 24};
    static constexpr double kFaceRadius = 20;

    ChatDockCard(QWidget* inputRow, ChatQuestionField* field, RecordPill* pill, QWidget* parent = nullptr);

    // Shows `section` above the row; the card takes it.
    void open(QWidget* section);
    // Takes the section away once it has faded out.
    void close();
    bool isOpen() const { return m_open; }
    QWidget* section() const { return m_section; }
    double openness() const;
    QRect faceRect() const { return rect().marginsRemoved(kShadowRoom); }
    // The face's height as laid out, the section included.
    int faceHeight() const;

signals:
    void contentChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render(double openness);
    void settle();
    void moveSection();
    void paintCapsuleShadow(QPainter& painter, QWidget* capsule, const DSShadow& shadow);

    QVBoxLayout* m_column;
    QWidget* m_inputRow;
    QPointer<ChatQuestionField> m_field;
    QPointer<RecordPill> m_pill;
    QPointer<QWidget> m_section;
    QList<QPointer<QWidget>> m_moving;
    DSTween* m_openness;
    bool m_open = false;
};
