#pragma once

#include "Services/Dictation/DictationHistoryWriting.h"

#include <QList>
#include <QPair>

class HistoryLog : public DictationHistoryWriting
{
public:
    void add(int durationSeconds, const QString& text) override
    {
        entries << qMakePair(durationSeconds, text);
    }

    QList<QPair<int, QString>> entries;
};
