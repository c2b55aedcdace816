#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Text from a meeting's data (report entries, transcript lines, chapter titles) that the user can
// select and copy: shown exactly as stored, never read as markup, wrapping at the available width
// with extra space between its lines.
class SelectableText
{
public:
    static QLabel* make(const QString& text, const QFont& font, const QColor& color, double extraLineSpacing,
                        QWidget* parent = nullptr);
};
