#include "screens/profile_completion_screen.h"

namespace mivo {

namespace {

std::optional<MivoScreenOptions> frameOf(bool onboarding) {
    if (onboarding)
        return std::nullopt;
    return placeholderFrame(MivoDest::account, true, false, MivoPageWidth::compact);
}

} // namespace

ProfileCompletionScreen::ProfileCompletionScreen(bool onboarding, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("ProfileCompletionScreen"), frameOf(onboarding), parent) {
    _setArguments({placeholderArgument(QStringLiteral("onboarding"), onboarding)});
}

} // namespace mivo
