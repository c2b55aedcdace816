#pragma once

#include "Platform/TextRecognizer.h"

#include <QMutex>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// Tesseract with the languages "rus+eng", set up once on first use and kept; calls take turns.
class TesseractTextRecognizer : public TextRecognizer
{
public:
    explicit TesseractTextRecognizer(QString languages = QStringLiteral("rus+eng"));
    ~TesseractTextRecognizer() override;

    Result<QList<RecognizedLine>, QString> recognize(const QImage& image) override;

private:
    QString m_languages;
    QMutex m_mutex;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_failed = false;
};
