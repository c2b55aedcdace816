#pragma once

#include <QWidget>

#include <optional>

// A labelled input: the label, an optional hint 4 pt below it, and the input 8 pt below.
class DSField : public QWidget
{
    Q_OBJECT

public:
    DSField(const QString& label, const std::optional<QString>& hint, QWidget* content,
            QWidget* parent = nullptr);
};
