#pragma once

#include <QWidget>

#include <optional>

class DSLabel;

// The key cap that names the push-to-talk key: the key's glyph, when it has one, beside its name,
// on a small neutral tile.
class HotkeyChip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 26;

    explicit HotkeyChip(QWidget* parent = nullptr);

    void setKey(const std::optional<QString>& symbol, const QString& title);
    std::optional<QString> symbol() const;
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSLabel* m_symbol;
    DSLabel* m_title;
};
