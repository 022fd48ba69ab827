#include "screens/billing_screen.h"

namespace mivo {

namespace {

MivoScreenOptions frameOf(bool retake) {
    return placeholderFrame(MivoDest::plus, retake, !retake);
}

} // namespace

BillingScreen::BillingScreen(std::optional<QString> skillId, std::optional<QString> skillName,
                             QWidget* parent)
    : PlaceholderScreen(QStringLiteral("BillingScreen"), frameOf(skillId.has_value()), parent) {
    _setArguments({placeholderArgument(QStringLiteral("skillId"), skillId),
                   placeholderArgument(QStringLiteral("skillName"), skillName)});
}

} // namespace mivo
