#pragma once

#include "services/failure.h"

namespace mivo {

// A PDF that cannot be opened.
class PdfOpenException : public Failure {
public:
    enum class Reason {
        // The bytes are not a PDF, or a damaged one.
        notPdf,
        // The document asks for a password.
        passwordProtected,
        // Its security scheme is one the engine does not know.
        unsupportedSecurity,
        // The engine library that reads PDFs cannot be loaded.
        engineUnavailable,
    };

    explicit PdfOpenException(Reason reason);

    Reason reason() const { return _reason; }

private:
    Reason _reason;
};

} // namespace mivo
