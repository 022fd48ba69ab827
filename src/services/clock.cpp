/*
 * Gives the current time, or a fixed one; nested Fixed objects restore the previous moment.
 */
#include "services/clock.h"

namespace mivo {

QDateTime Clock::now() {
    return _fixed ? _fixed->toLocalTime() : QDateTime::currentDateTime();
}

Clock::Fixed::Fixed(const QDateTime& moment)
    : _previous(_fixed) {
    _fixed = moment;
}

Clock::Fixed::~Fixed() {
    _fixed = _previous;
}

} // namespace mivo
