#pragma once

namespace mivo {

// The range of the study chart.
enum class StudyRange { week, month, quarter };

} // namespace mivo
