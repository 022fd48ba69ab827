#pragma once

#include "ui/pdf/pdf_document.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

class QPdfDocument;

namespace mivo {

// A PdfDocument read by Qt Pdf, in the PDF engine library (see PdfDocument::open).
class QtPdfDocument final : public PdfDocument {
public:
    // The document, or null with `failure` set when the bytes are not a PDF or the PDF asks for
    // a password.
    static std::unique_ptr<QtPdfDocument> open(QByteArray bytes, PdfOpenException::Reason& failure);
    ~QtPdfDocument() override;

    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QList<PdfOutlineEntry> outline() const override;
    QImage render(int page, qreal scale) const override;
    QString plainText(int page) const override;
    PdfPageText pageText(int page) const override;
    PdfPageText lineText(int page) const override;
    QList<QRectF> textBoxes(int page, int start, int length) const override;

private:
    explicit QtPdfDocument(QByteArray bytes);
    bool _has(int page) const { return page >= 1 && page <= pageCount(); }

    QByteArray _bytes;
    QBuffer _buffer;
    std::unique_ptr<QPdfDocument> _document;
    mutable QList<std::optional<QString>> _texts;
};

} // namespace mivo
