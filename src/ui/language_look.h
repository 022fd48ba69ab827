#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

#include <optional>

namespace mivo {

// The look of a course language: a pastel colour and the language's name in its own language
// (none when no language was recognised).
class LanguageLook {
public:
    // The look of the first word of the hints, in order, that names a known language; the
    // default look (peach, no name) when none does.
    static LanguageLook of(const QStringList& hints);
    // The colours of the known looks, in the order of their table.
    static QList<QColor> colors();

    const QColor& color() const { return _color; }
    const std::optional<QString>& name() const { return _name; }

private:
    LanguageLook(QColor color, std::optional<QString> name);

    QColor _color;
    std::optional<QString> _name;
};

} // namespace mivo
