#pragma once

#include "Models/TranscriptionRecord.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class Clipboard;
class DSLabel;
class QVBoxLayout;
class RecognitionCard;
class RecognitionDayHeader;

// The last week's dictations under their day headers, or the empty state that names the
// push-to-talk key. A render keeps the cards and headers that stay (they keep their hover and
// copied state and do not enter again) and builds only the new ones.
class RecognitionsList : public QWidget
{
    Q_OBJECT

public:
    explicit RecognitionsList(Clipboard& clipboard, QWidget* parent = nullptr);

    // `keyBound` false: the desktop holds no binding of the key, which the empty state says in place
    // of naming it.
    void render(const QList<TranscriptionRecord>& records, const QString& hotkeyLabel, const QDateTime& now,
                bool keyBound = true);

    bool isEmptyStateShown() const;
    QList<RecognitionDayHeader*> headers() const;
    QList<RecognitionCard*> cards() const;
    QString emptyHint() const;

private:
    QWidget* buildEmptyState();
    void clearLayout();

    Clipboard& m_clipboard;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_empty;
    DSLabel* m_emptyHint = nullptr;
    QMap<QDate, QPointer<RecognitionDayHeader>> m_headers;
    QHash<QUuid, QPointer<RecognitionCard>> m_cards;
    QList<RecognitionDayHeader*> m_headerOrder;
    QList<RecognitionCard*> m_cardOrder;
};
