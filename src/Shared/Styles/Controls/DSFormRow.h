#pragma once

#include <QWidget>

#include <optional>

// A form row: the title (and an optional wrapping hint) on the leading side, the control at
// its own size on the trailing side, 18 pt apart; insets 18 pt sideways and 14 pt vertically.
class DSFormRow : public QWidget
{
    Q_OBJECT

public:
    DSFormRow(const QString& title, const std::optional<QString>& hint, QWidget* control,
              QWidget* parent = nullptr);
};
