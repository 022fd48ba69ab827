/*
 * Turns the reason a PDF cannot be opened into the English message its Failure base carries, while
 * the reason itself stays readable for callers that branch on it.
 */
#include "ui/pdf/pdf_open_exception.h"

namespace mivo {

namespace {

QString messageFor(PdfOpenException::Reason reason) {
    switch (reason) {
    case PdfOpenException::Reason::passwordProtected:
        return QStringLiteral("The PDF is protected by a password.");
    case PdfOpenException::Reason::unsupportedSecurity:
        return QStringLiteral("The PDF uses a security scheme that cannot be read.");
    case PdfOpenException::Reason::engineUnavailable:
        return QStringLiteral("The PDF engine could not be loaded.");
    // Falls to the return below, which also covers a value outside the enum.
    case PdfOpenException::Reason::notPdf:
        break;
    }
    return QStringLiteral("The file is not a readable PDF.");
}

} // namespace

PdfOpenException::PdfOpenException(Reason reason)
    : Failure(messageFor(reason))
    , _reason(reason) {}

} // namespace mivo
