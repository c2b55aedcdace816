#pragma once

#include "Models/Indicator/OverlayError.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The error card of the text panel: the error's symbol on its tone, its title and explanation, the
// error's button when it has one and an action is given, and a close control. Every text is plain
// text: a server's message starting with "<" is shown as written, never as markup. A new interface
// language retitles the card where its texts are its own (OverlayError::inCurrentLanguage).
class ErrorCardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 480;

    ErrorCardView(const OverlayError& error, std::function<void()> onAction, std::function<void()> onClose,
                  QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* detailLabel() const { return m_detail; }
    // None when the error has no button title or no action was given.
    QPushButton* actionButton() const { return m_action; }
    QPushButton* closeButton() const { return m_close; }

    // The text column claims every free point: the card asks for its full width, and its height
    // follows the width it gets.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    OverlayError m_error;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_close = nullptr;
};
