#include "ui/pdf/pdf_document.h"

#include "services/engine_module.h"

namespace mivo {

PageText PdfPageText::toPageText() const {
    PageText page{.pageNumber = pageNumber, .height = size.height(), .runs = {}};
    page.runs.reserve(fragments.size());
    for (const PdfTextFragment& fragment : fragments) {
        page.runs.append({.text = text.mid(fragment.start, fragment.length),
                          .left = fragment.box.left(),
                          .top = fragment.box.top(),
                          .right = fragment.box.right(),
                          .bottom = fragment.box.bottom()});
    }
    return page;
}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(QByteArray bytes, const QString& engine) {
    // Qt Pdf (with the image decoders under it) is loaded with the first book, not at start-up.
    const auto entry =
        reinterpret_cast<PdfEngineOpen>(engineModuleEntry(engine, "mivo_open_pdf_document"));
    if (!entry)
        throw PdfOpenException(PdfOpenException::Reason::engineUnavailable);
    PdfOpenException::Reason failure = PdfOpenException::Reason::notPdf;
    std::unique_ptr<PdfDocument> document(entry(bytes, failure));
    if (!document)
        throw PdfOpenException(failure);
    return document;
}

} // namespace mivo
