#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class DSSurfaceFrame;
class QVBoxLayout;

// A group of form rows on one card under an optional caption, with a 0.5 pt rule between
// neighbouring rows (n rows, n - 1 rules). The card's rounded corners clip the rows.
class DSFormSection : public QWidget
{
    Q_OBJECT

public:
    DSFormSection(const std::optional<QString>& label, const QList<QWidget*>& rows,
                  QWidget* parent = nullptr);

    void addRow(QWidget* row);
    int rowCount() const { return m_rowCount; }
    int ruleCount() const;
    DSSurfaceFrame* card() const { return m_card; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DSSurfaceFrame* m_card;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    int m_rowCount = 0;
};
