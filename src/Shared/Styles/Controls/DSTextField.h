#pragma once

#include "DSInputBox.h"

class QLineEdit;

// A single-line text input with a placeholder, drawn in the design system's box.
class DSTextField : public DSInputBox
{
    Q_OBJECT

public:
    DSTextField(const QString& placeholder, const QString& text = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* editor() const { return m_edit; }

signals:
    void textChanged(const QString& text);

private:
    QLineEdit* m_edit;
};
