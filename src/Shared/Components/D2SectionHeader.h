#pragma once

#include <QWidget>

#include <optional>

// A D2 section title at the left with an optional short note in capitals at the right.
class D2SectionHeader : public QWidget
{
    Q_OBJECT

public:
    D2SectionHeader(const QString& title, const std::optional<QString>& meta = std::nullopt,
                    QWidget* parent = nullptr);
};
