#pragma once

namespace mivo {

// Haptic feedback. This platform has none, so the default does nothing; tests install their own
// to count the feedback asked for.
class MivoHaptics {
public:
    virtual ~MivoHaptics() = default;

    // The feedback in use: the one installed, else the silent default.
    static MivoHaptics& current();
    // Installs the feedback (not taken over); nullptr restores the default.
    static void install(MivoHaptics* haptics);

    // A wheel of a picker moved to another item.
    virtual void selectionClick() {}
    // A choice was confirmed.
    virtual void lightImpact() {}
};

} // namespace mivo
