#pragma once

namespace mivo {

// The tabs of the home page, in order.
enum class HomeTab { learn, courses, progress };

} // namespace mivo
