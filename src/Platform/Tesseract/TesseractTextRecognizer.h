#pragma once

#include "Platform/TextRecognizer.h"

#include <QMutex>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// Tesseract with the languages "rus+eng", set up on first use and kept until released; calls take
// turns.
class TesseractTextRecognizer : public TextRecognizer
{
public:
    explicit TesseractTextRecognizer(QString languages = QStringLiteral("rus+eng"));
    ~TesseractTextRecognizer() override;

    Result<QList<RecognizedLine>, QString> recognize(const QImage& image) override;
    // Ends the engine, which frees its language data (about 26 MB for "rus+eng"); a setup that
    // failed is tried again at the next call.
    void release() override;

private:
    QString m_languages;
    QMutex m_mutex;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_failed = false;
};
