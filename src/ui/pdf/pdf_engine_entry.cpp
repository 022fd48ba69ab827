// The entry of the engine library (libmivo_pdf_engine), which PdfDocument::open loads on first
// use.

#include "ui/pdf/qt_pdf_document.h"

extern "C" Q_DECL_EXPORT mivo::PdfDocument*
mivo_open_pdf_document(const QByteArray& bytes, mivo::PdfOpenException::Reason& failure) {
    return mivo::QtPdfDocument::open(bytes, failure).release();
}
