/*
 * Turns SVG path data into a QPainterPath in one forward pass. mivoSvgPath takes a command letter
 * from the Scanner and passes the same Scanner to PathBuilder::apply, which reads one argument set
 * and draws it. The position in the text is thus shared, while the builder carries the current
 * point, subpath start and last control point from call to call. A missing argument travels up as
 * an empty optional, then as false, and ends the loop with the path drawn so far.
 */
#include "ui/svg_path.h"

#include <QList>
#include <QtMath>

#include <cmath>
#include <optional>

namespace mivo {

namespace {

// Reads the numbers and flags of path data one by one.
class Scanner {
public:
    explicit Scanner(QStringView data)
        : _data(data) {}

    // Moves past separators as well as testing, so after a false result _at stands on a real
    // character. The other readers rely on this before they index _data.
    bool atEnd() {
        _skipSeparators();
        return _at >= _data.size();
    }

    // The next command letter, if the next item is one.
    std::optional<QChar> command() {
        if (atEnd() || !_data[_at].isLetter())
            return std::nullopt;
        return _data[_at++];
    }

    // Looks only at the first character: a lone "-" passes here and is then refused by number().
    bool atNumber() {
        if (atEnd())
            return false;
        const QChar c = _data[_at];
        return c.isDigit() || c == u'.' || c == u'-' || c == u'+';
    }

    // Takes the longest number at the position, so "0-1.5.5" yields 0, -1.5 and .5 in three calls:
    // a second sign or dot ends the number. A failed read does not restore _at, so callers must
    // stop there.
    std::optional<qreal> number() {
        if (!atNumber())
            return std::nullopt;
        const qsizetype start = _at;
        if (_data[_at] == u'-' || _data[_at] == u'+')
            ++_at;
        const qsizetype whole = _digits();
        qsizetype fraction = 0;
        if (_at < _data.size() && _data[_at] == u'.') {
            ++_at;
            fraction = _digits();
        }
        // At least one digit is needed on either side of the dot: "5." and ".5" pass, "." does
        // not.
        if (whole == 0 && fraction == 0)
            return std::nullopt;
        if (_at < _data.size() && (_data[_at] == u'e' || _data[_at] == u'E')) {
            const qsizetype mark = _at++;
            if (_at < _data.size() && (_data[_at] == u'-' || _data[_at] == u'+'))
                ++_at;
            if (_digits() == 0)
                _at = mark; // an "e" that starts no exponent
        }
        bool ok = false;
        // The conversion also reports failure on overflow, so "1e999" counts as an error rather
        // than as infinity.
        const qreal value = _data.sliced(start, _at - start).toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }

    // An arc flag: one character, "0" or "1", which may touch what follows.
    std::optional<bool> flag() {
        if (atEnd() || (_data[_at] != u'0' && _data[_at] != u'1'))
            return std::nullopt;
        return _data[_at++] == u'1';
    }

    std::optional<QPointF> point() {
        const std::optional<qreal> x = number();
        const std::optional<qreal> y = x ? number() : std::nullopt;
        if (!y)
            return std::nullopt;
        return QPointF(*x, *y);
    }

private:
    void _skipSeparators() {
        while (_at < _data.size() && (_data[_at].isSpace() || _data[_at] == u','))
            ++_at;
    }

    qsizetype _digits() {
        const qsizetype start = _at;
        while (_at < _data.size() && _data[_at].isDigit())
            ++_at;
        return _at - start;
    }

    // A view that does not own its text, which must outlive the scanner.
    QStringView _data;
    qsizetype _at = 0;
};

// The signed angle from u to v, within -pi to pi, from their cross and dot products; the vectors
// need not have unit length. From (1, 0) to (0, 1) it is +pi/2.
qreal angleBetween(QPointF u, QPointF v) {
    return std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
}

// An elliptical arc as cubic curves, from the endpoint form of SVG to the centre form.
void arcTo(QPainterPath& path, QPointF from, qreal rx, qreal ry, qreal rotationDegrees,
           bool largeArc, bool sweep, QPointF to) {
    // Beyond having nothing to draw, equal ends would make the denominator below zero.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const qreal phi = qDegreesToRadians(rotationDegrees);
    const qreal cosPhi = std::cos(phi);
    const qreal sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes as p. With the chord's midpoint as
    // origin, the arc starts at p and ends at -p.
    const QPointF half = (from - to) / 2;
    const QPointF p(cosPhi * half.x() + sinPhi * half.y(), -sinPhi * half.x() + cosPhi * half.y());
    // Radii too small to reach the end are scaled up just enough.
    const qreal reach = p.x() * p.x() / (rx * rx) + p.y() * p.y() / (ry * ry);
    // For radii of 5 and a chord from (0, 0) to (20, 0), reach is 100 / 25 = 4, so both radii
    // double to 10 and the centre falls on the midpoint.
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    const qreal rx2 = rx * rx;
    const qreal ry2 = ry * ry;
    const qreal denominator = rx2 * p.y() * p.y() + ry2 * p.x() * p.x();
    // After scaling, the difference is zero in theory, and rounding may push it below; the clamp
    // keeps the square root real.
    const qreal square = std::max<qreal>(0, (rx2 * ry2 - denominator) / denominator);
    // Two ellipses of these radii pass through both ends; the sign picks the centre that fits the
    // two flags.
    const qreal coefficient = (largeArc == sweep ? -1 : 1) * std::sqrt(square);
    const QPointF centreP(coefficient * rx * p.y() / ry, -coefficient * ry * p.x() / rx);
    const QPointF centre = QPointF(cosPhi * centreP.x() - sinPhi * centreP.y(),
                                   sinPhi * centreP.x() + cosPhi * centreP.y()) +
                           (from + to) / 2;

    const QPointF startVector((p.x() - centreP.x()) / rx, (p.y() - centreP.y()) / ry);
    const QPointF endVector((-p.x() - centreP.x()) / rx, (-p.y() - centreP.y()) / ry);
    const qreal start = angleBetween(QPointF(1, 0), startVector);
    qreal span = angleBetween(startVector, endVector);
    // The angle comes back as the shorter way round, so a full turn is added or taken where the
    // sweep flag wants the other direction: -90 degrees with sweep set becomes 270.
    if (!sweep && span > 0)
        span -= 2 * M_PI;
    else if (sweep && span < 0)
        span += 2 * M_PI;

    // A cubic per quarter turn at most.
    const int segments = std::max(1, int(std::ceil(std::abs(span) / (M_PI / 2) - 1e-9)));
    // A span of 270 degrees gives three steps of 90. The small subtraction above keeps a rounding
    // error from adding a fourth.
    const qreal step = span / segments;
    // Length of the control handles on a unit circle, about 0.552 for a quarter turn. It is
    // negative when step is, so the same formulas serve both directions.
    const qreal handle = 4.0 / 3.0 * std::tan(step / 4);
    const auto onEllipse = [&](qreal x, qreal y) {
        return centre +
               QPointF(rx * cosPhi * x - ry * sinPhi * y, rx * sinPhi * x + ry * cosPhi * y);
    };
    for (int i = 0; i < segments; ++i) {
        const qreal a = start + i * step;
        const qreal b = a + step;
        // The last curve ends on the given point itself, so rounding cannot part the path from the
        // current point kept by the builder.
        const QPointF end = i == segments - 1 ? to : onEllipse(std::cos(b), std::sin(b));
        path.cubicTo(
            onEllipse(std::cos(a) - handle * std::sin(a), std::sin(a) + handle * std::cos(a)),
            onEllipse(std::cos(b) + handle * std::sin(b), std::sin(b) - handle * std::cos(b)), end);
    }
}

// Draws the commands into a path, keeping the current point, the start of the subpath and the
// control point that a smooth curve reflects.
class PathBuilder {
public:
    // Reads the arguments of one command (once; repeats are separate calls); false on an error.
    bool apply(QChar command, Scanner& scan) {
        const bool relative = command.isLower();
        // Taken once, before anything moves: all points of a relative curve count from where the
        // curve starts. Absolute commands add zero. Each case reads its whole argument set before
        // drawing, so a failed one leaves the path as it was.
        const QPointF origin = relative ? _current : QPointF();
        const char type = char(command.toUpper().toLatin1());
        std::optional<QPointF> control; // the control point a following S or T reflects
        switch (type) {
        case 'M': {
            const auto to = scan.point();
            if (!to)
                return false;
            _current = _start = origin + *to;
            _path.moveTo(_current);
            break;
        }
        case 'L': {
            const auto to = scan.point();
            if (!to)
                return false;
            _lineTo(origin + *to);
            break;
        }
        case 'H': {
            const auto x = scan.number();
            if (!x)
                return false;
            _lineTo(QPointF(*x + origin.x(), _current.y()));
            break;
        }
        case 'V': {
            const auto y = scan.number();
            if (!y)
                return false;
            _lineTo(QPointF(_current.x(), *y + origin.y()));
            break;
        }
        case 'C':
        case 'S': {
            // The reflected point is already absolute, so unlike a point read from the text it
            // gets no origin added.
            const auto first = type == 'C' ? scan.point() : std::optional(_reflected('C'));
            const auto second = first ? scan.point() : std::nullopt;
            const auto to = second ? scan.point() : std::nullopt;
            if (!to)
                return false;
            const QPointF c1 = type == 'C' ? origin + *first : *first;
            _path.cubicTo(c1, origin + *second, origin + *to);
            control = origin + *second;
            _current = origin + *to;
            break;
        }
        case 'Q':
        case 'T': {
            const auto given = type == 'Q' ? scan.point() : std::optional(QPointF());
            const auto to = given ? scan.point() : std::nullopt;
            if (!to)
                return false;
            const QPointF c = type == 'Q' ? origin + *given : _reflected('Q');
            _path.quadTo(c, origin + *to);
            // A T stores its computed control too, so chains keep reflecting: after "Q10,10 20,0
            // T40,0" it is (30, -10), and a further T reflects that one.
            control = c;
            _current = origin + *to;
            break;
        }
        case 'A': {
            const auto rx = scan.number();
            const auto ry = rx ? scan.number() : std::nullopt;
            const auto rotation = ry ? scan.number() : std::nullopt;
            // Flags need their own reader: in "0110 10" they are 0 and 1, followed by the point
            // (10, 10), where number() would take 0110 whole.
            const auto largeArc = rotation ? scan.flag() : std::nullopt;
            const auto sweep = largeArc ? scan.flag() : std::nullopt;
            const auto to = sweep ? scan.point() : std::nullopt;
            if (!to)
                return false;
            arcTo(_path, _current, *rx, *ry, *rotation, *largeArc, *sweep, origin + *to);
            _current = origin + *to;
            break;
        }
        case 'Z':
            _path.closeSubpath();
            _current = _start;
            break;
        default:
            return false;
        }
        // Updated only after drawing, since _reflected() needs the previous command's values.
        // Commands other than curves store none, which breaks a chain.
        _lastControl = control;
        _lastType = type == 'S' ? 'C' : type == 'T' ? 'Q' : type;
        return true;
    }

    const QPainterPath& path() const { return _path; }

private:
    void _lineTo(QPointF to) {
        _path.lineTo(to);
        _current = to;
    }

    // The last control point mirrored through the current point when the previous command was
    // a curve of the kind, else the current point.
    QPointF _reflected(char kind) const {
        if (_lastType != kind || !_lastControl)
            return _current;
        return 2 * _current - *_lastControl;
    }

    QPainterPath _path;
    QPointF _current;
    // Set by a move and returned to by Z, so a relative command after Z counts from here.
    QPointF _start;
    std::optional<QPointF> _lastControl;
    char _lastType = 0;
};

} // namespace

QPainterPath mivoSvgPath(QStringView data) {
    Scanner scan(data);
    PathBuilder builder;
    bool started = false;
    while (const std::optional<QChar> command = scan.command()) {
        const bool move = command->toUpper() == u'M';
        if (!started && !move)
            break; // path data starts with a move
        started = true;
        if (!builder.apply(*command, scan))
            break;
        if (command->toUpper() == u'Z')
            continue;
        // Further argument sets repeat the command; after a move they draw lines.
        const QChar repeat = move ? QChar(command->isLower() ? u'l' : u'L') : *command;
        // "M0,0 10,0 10,10" is one move and two lines. Each successful pass consumes text, so the
        // loop ends.
        bool ok = true;
        while (ok && scan.atNumber())
            ok = builder.apply(repeat, scan);
        if (!ok)
            break;
    }
    return builder.path();
}

} // namespace mivo
