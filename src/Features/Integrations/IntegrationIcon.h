#pragma once

#include <QWidget>

// An integration's 42 x 42 picture, chosen from its name (not its display name): notes,
// calendar, reminders or browser artwork when the lower-cased name holds "note", "calendar",
// "remind" or "safari" (tested in that order), else a square grey tile with the app symbol.
class IntegrationIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 42;

    explicit IntegrationIcon(const QString& name, QWidget* parent = nullptr);

    // The picture's resource name ("notes", "calendar", "reminder", "safari"), empty for the tile.
    static QString imageFor(const QString& name);
    QString image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
};
