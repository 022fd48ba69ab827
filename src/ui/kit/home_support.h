#pragma once

#include "ui/kit/mivo_card.h"

#include <QUrl>

namespace mivo {

class AppStrings;

// The support card: "contact support" with a forward chevron; a tap opens the contact page of
// the maker's site in the interface language in the system browser, without waiting for it.
class HomeSupport : public MivoCard {
    Q_OBJECT

public:
    explicit HomeSupport(const AppStrings& strings, QWidget* parent = nullptr);

    // The contact page for the interface language: the site's base address, "/", the language
    // code and "/contact".
    static QUrl contactPage(const QString& languageCode);

private:
    QString _language;
};

} // namespace mivo
