#pragma once

namespace mivo {

// The state of a lesson node on the course path.
enum class MivoPathState { done, current, locked, skipped };

// The state of the exam that closes a section of the course path.
enum class MivoGateState { locked, available, passed, skipped };

} // namespace mivo
