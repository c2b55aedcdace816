#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class OnbPill;

// One pill per option, in order, flowing in centred rows 10 points apart in all the room offered.
// The cloud keeps no selection: a click calls `toggle` with the option, and refresh() shows what
// `isSelected` answers then.
class OnbPillCloud : public QWidget
{
    Q_OBJECT

public:
    OnbPillCloud(const QStringList& options, std::function<bool(const QString&)> isSelected,
                 std::function<void(const QString&)> toggle, QWidget* parent = nullptr);

    void refresh();
    QList<OnbPill*> pills() const { return m_pills; }
    OnbPill* pill(const QString& option) const;

private:
    QStringList m_options;
    std::function<bool(const QString&)> m_isSelected;
    std::function<void(const QString&)> m_toggle;
    QList<OnbPill*> m_pills;
};
