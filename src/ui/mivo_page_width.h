#pragma once

namespace mivo {

// The widths of page columns. A page's frame lines its top bar up with the column
// (MivoScreenOptions::maxWidth), and its body limits its content to the same width (MivoPage).
namespace MivoPageWidth {
// Ordinary pages: home, courses, the library, the store, tutoring.
inline constexpr int ordinary = 1180;
// The book readers.
inline constexpr int reader = 1100;
// The section exam.
inline constexpr int exam = 860;
// Forms and single messages: the profile form, tutor practice and submissions, orders, the
// loaders' waiting and error pages, the not-found page.
inline constexpr int compact = 720;
} // namespace MivoPageWidth

} // namespace mivo
