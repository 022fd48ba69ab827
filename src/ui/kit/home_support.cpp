/*
 * Builds a tappable card from a bold text and a chevron, and opens the contact page when it is
 * tapped.
 */
#include "ui/kit/home_support.h"

#include "build_config.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_chevron.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/open_web_address.h"

#include <QHBoxLayout>

namespace mivo {

namespace {

constexpr int chevronSize = 18;

QWidget* content(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new DirectedText(text,
                         MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::text)),
        1);
    layout->addWidget(new MivoChevron(MivoColors::muted, chevronSize));
    // Lets presses on the text or chevron through to the card beneath, which does the tapping.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

// The content is built before the card itself exists, hence a free function that makes it without
// a parent. The language code is copied, so the tap does not depend on the strings object living
// on.
HomeSupport::HomeSupport(const AppStrings& strings, QWidget* parent)
    : MivoCard(content(strings.text(QStringLiteral("homeSupportButton"))), parent)
    , _language(strings.languageCode()) {
    setLabel(strings.text(QStringLiteral("homeSupportButton")));
    setCornerRadius(18);
    setPadding(QMargins(18, 14, 18, 14));
    setTappable(true);
    connect(this, &MivoPressable::tapped, this,
            [this] { openWebAddress(contactPage(_language).toString(), this); });
}

QUrl HomeSupport::contactPage(const QString& languageCode) {
    // For "fa" the path added to the base address is "/fa/contact".
    return QUrl(QString::fromUtf8(build::siteBaseUrl) + u'/' + languageCode +
                QStringLiteral("/contact"));
}

} // namespace mivo
