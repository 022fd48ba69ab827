#pragma once

#include <QObject>

namespace mivo {

// The reduced-motion setting that every animation of the interface reads: when it is on, press
// scales and transitions jump to their end and the loading spinner stands still. Off by default;
// the application follows the desktop's setting into it (PlatformMotion), tests set it.
class MivoMotion : public QObject {
    Q_OBJECT

public:
    static MivoMotion& instance();

    static bool reduced() { return instance()._reduced; }
    static void setReduced(bool reduced);

signals:
    void reducedChanged(bool reduced);

private:
    MivoMotion() = default;

    bool _reduced = false;
};

} // namespace mivo
