#pragma once

#include "DSInputBox.h"

class QPlainTextEdit;

// A multi-line plain-text input at least `minHeight` tall, with a placeholder shown while the
// text is empty (text made of spaces is not empty) and 3.9 pt between lines.
class DSTextArea : public DSInputBox
{
    Q_OBJECT

public:
    DSTextArea(const QString& placeholder, const QString& text = {}, double minHeight = 110,
               QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* editor() const { return m_edit; }
    bool isPlaceholderShown() const;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLineSpacing();

    QString m_placeholder;
    QPlainTextEdit* m_edit;
    bool m_applying = false;
};
