#pragma once

#include <QWidget>

class DSTween;

// The box shared by the text inputs: a white rounded field whose border goes from a 0.5 pt
// hairline to a 1 pt brand line while the editor inside has keyboard focus (eased, 0.16 s).
class DSInputBox : public QWidget
{
    Q_OBJECT

public:
    explicit DSInputBox(QWidget* parent = nullptr);

    bool isFocused() const { return m_focused; }
    QColor borderColor() const;
    double borderWidth() const;

protected:
    // The editor reports its focus through this.
    void watchFocusOf(QWidget* editor);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setFocused(bool focused);

    bool m_focused = false;
    DSTween* m_focus;
};
