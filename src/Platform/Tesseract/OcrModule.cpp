// The entry of the module kestro-ocr: Tesseract's recognizer, loaded with Tesseract's and
// Leptonica's libraries the first time the application reads text off the screen
// (Platform/Modules).
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/Tesseract/TesseractTextRecognizer.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const OcrModuleEntry entry{
        []() -> std::unique_ptr<TextRecognizer> { return std::make_unique<TesseractTextRecognizer>(); },
    };
    return &entry;
}
