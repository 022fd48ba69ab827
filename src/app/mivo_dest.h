#pragma once

namespace mivo {

// The destination a page belongs to, marked in the side bar and the tab bar.
enum class MivoDest { learn, courses, library, progress, tutor, plus, account };

} // namespace mivo
