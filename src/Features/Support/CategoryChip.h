/*
 * Declares a button that keeps its category key apart from the title it shows, so an owner can
 * compare category() with its own state and set the selection from outside.
 */
#pragma once

#include <QAbstractButton>

// One category of the new-ticket form: a capsule, brand-filled while selected.
class CategoryChip : public QAbstractButton
{
    Q_OBJECT

public:
    CategoryChip(const QString& category, const QString& title, QWidget* parent = nullptr);

    QString category() const { return m_category; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_category;
    bool m_selected = false;
};
