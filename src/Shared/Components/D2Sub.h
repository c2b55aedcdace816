#pragma once

#include <QTextLayout>
#include <QWidget>

#include <optional>

// The muted paragraph under a D2 title; the first exact occurrence of `highlight` is drawn in
// white semibold type on the brand colour. Shown verbatim, wrapped, 5 pt between lines.
class D2Sub : public QWidget
{
    Q_OBJECT

public:
    D2Sub(const QString& text, const std::optional<QString>& highlight = std::nullopt,
          QWidget* parent = nullptr);

    std::optional<std::pair<int, int>> match() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The highlighted phrase's own type and colours, as ranges of the text.
    QList<QTextLayout::FormatRange> formats() const;

    QString m_text;
    std::optional<QString> m_highlight;
};
