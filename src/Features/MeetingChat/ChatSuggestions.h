#pragma once

#include <QStringList>
#include <QWidget>

// What an empty conversation offers: the prompt and three questions as chips in one row. A chip
// shows its question in the interface language and picks the Russian question itself.
class ChatSuggestions : public QWidget
{
    Q_OBJECT

public:
    explicit ChatSuggestions(QWidget* parent = nullptr);

    // The questions as they are sent, in their order.
    static QStringList questions();

signals:
    void picked(const QString& question);
};
