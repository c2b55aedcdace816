#pragma once

#include <QWidget>

#include <optional>

class DSLabel;

// A screen's header: the eyebrow row (with the mock badge when asked), the title with an
// optional lead that wraps at 520 pt, and the trailing action; each enters with its own
// staggered rise.
class DSScreenHeader : public QWidget
{
    Q_OBJECT

public:
    DSScreenHeader(const QString& eyebrowIcon, const QString& eyebrow, const QString& title,
                   const std::optional<QString>& lead = std::nullopt, bool isMock = false,
                   QWidget* trailing = nullptr, QWidget* parent = nullptr);

    static constexpr double kLeadWidth = 520;

    QWidget* eyebrowRow() const { return m_eyebrowRow; }
    QWidget* titleBlock() const { return m_titleBlock; }
    QWidget* trailingBlock() const { return m_trailingBlock; }

private:
    QWidget* m_eyebrowRow;
    QWidget* m_titleBlock;
    QWidget* m_trailingBlock;
};
