/*
 * Keeps one process-wide flag and signals only real changes: setting the value it already has
 * emits nothing.
 */
#include "ui/motion.h"

namespace mivo {

MivoMotion& MivoMotion::instance() {
    static MivoMotion motion;
    return motion;
}

void MivoMotion::setReduced(bool reduced) {
    MivoMotion& motion = instance();
    if (motion._reduced == reduced)
        return;
    motion._reduced = reduced;
    emit motion.reducedChanged(reduced);
}

} // namespace mivo
