#pragma once

#include "Features/Indicator/FormButton.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

// A small black button of the result panel's control row showing one symbol or one line of text,
// cut to a circle or a capsule. Every press calls the action; the button has no pressed or hover
// look of its own and no tooltip. The label is plain text.
class CircleActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 33;
    static constexpr int kHorizontalInset = 14;

    static QColor defaultSymbolColor();
    static QColor defaultLabelColor();

    // A symbol button; the symbol is a name of the bundled symbol set.
    static CircleActionButton* symbol(FormButton form, const QString& systemImage,
                                      std::function<void()> action, QWidget* parent = nullptr);
    // A text button showing one line, cut short when it has less room than it needs.
    static CircleActionButton* label(FormButton form, const QString& label, std::function<void()> action,
                                     QWidget* parent = nullptr);

    FormButton formButton() const { return m_formButton; }
    void setFormButton(FormButton form);
    const std::optional<QString>& systemImage() const { return m_systemImage; }
    const std::optional<QString>& labelText() const { return m_label; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CircleActionButton(FormButton form, std::optional<QString> systemImage, std::optional<QString> label,
                       QColor color, std::function<void()> action, QWidget* parent);

    int contentWidth() const;

    FormButton m_formButton;
    std::optional<QString> m_systemImage;
    std::optional<QString> m_label;
    QColor m_color;
    std::function<void()> m_action;
};
