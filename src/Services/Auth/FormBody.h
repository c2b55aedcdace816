#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// An application/x-www-form-urlencoded body. Values are percent-encoded byte by byte over their
// UTF-8 form: only ASCII letters, digits and "-._~" stay as they are (a space becomes %20, never
// "+"), so every value arrives as exactly one value. Names are fixed protocol words and are
// inserted as they are.
class FormBody
{
public:
    using Fields = QList<QPair<QString, QString>>;

    static QByteArray encode(const Fields& fields);
};
