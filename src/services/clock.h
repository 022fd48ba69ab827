#pragma once

#include <QDateTime>

#include <optional>

namespace mivo {

// The current moment as records read it ("now" of a fallback date, the age of a book). Tests fix
// it with Clock::Fixed so that the results do not depend on when they run.
class Clock {
public:
    // The current local time, or the fixed moment in local time while a Fixed lives.
    static QDateTime now();

    // Fixes now() to `moment` for the life of the object.
    class Fixed {
    public:
        explicit Fixed(const QDateTime& moment);
        ~Fixed();
        Fixed(const Fixed&) = delete;
        Fixed& operator=(const Fixed&) = delete;

    private:
        std::optional<QDateTime> _previous;
    };

private:
    static inline std::optional<QDateTime> _fixed;
};

} // namespace mivo
