#include "Platform/Tesseract/TesseractTextRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

// libgomp's switch for parallel regions (OpenMP, part of Tesseract's own dependencies).
extern "C" void omp_set_max_active_levels(int levels);

TesseractTextRecognizer::TesseractTextRecognizer(QString languages) : m_languages(std::move(languages)) {}

TesseractTextRecognizer::~TesseractTextRecognizer()
{
    if (m_api) {
        m_api->End();
    }
}

void TesseractTextRecognizer::release()
{
    const QMutexLocker locker(&m_mutex);
    if (m_api) {
        m_api->End();
        m_api.reset();
    }
    m_failed = false;
}

Result<QList<RecognizedLine>, QString> TesseractTextRecognizer::recognize(const QImage& image)
{
    const QMutexLocker locker(&m_mutex);
    // Every parallel region of the recognition runs on the calling thread (the setting belongs to
    // each thread, so it is made on the one that recognises). OpenMP's helper threads wait by
    // spinning, and on a busy machine they made one recognition tens of times slower than the
    // same work on one thread.
    omp_set_max_active_levels(0);
    if (!m_api && !m_failed) {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // Tesseract prints its notes ("Estimating resolution as ...") and a failed start to the
        // terminal; what matters is reported here, in the application's own words.
        api->SetVariable("debug_file", "/dev/null");
        if (api->Init(nullptr, m_languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
            m_failed = true;
        } else {
            api->SetPageSegMode(tesseract::PSM_AUTO);
            m_api = std::move(api);
        }
    }
    if (!m_api) {
        return makeError(QStringLiteral("text recognition data for %1 is not installed").arg(m_languages));
    }
    if (image.isNull()) {
        return QList<RecognizedLine>{};
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        return makeError(QStringLiteral("text recognition failed"));
    }
    QList<RecognizedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(m_api->GetIterator());
    if (iterator) {
        do {
            const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            if (!text || !iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
                continue;
            }
            QString line = QString::fromUtf8(text.get());
            while (line.endsWith(QLatin1Char('\n'))) {
                line.chop(1);
            }
            lines.append({line, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return lines;
}
