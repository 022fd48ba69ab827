#pragma once

namespace mivo {

// The interaction state a pressable hands to its painting, made anew on every change.
struct MivoPressState {
    // A mouse pointer is over the enabled element.
    bool hovered = false;
    // A pointer is down on the element and has not yet been released or cancelled.
    bool pressed = false;
    // The element takes taps.
    bool enabled = false;

    // Hovered or pressed: most elements look the same in both.
    bool active() const { return hovered || pressed; }
    bool operator==(const MivoPressState&) const = default;
};

} // namespace mivo
