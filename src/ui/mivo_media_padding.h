#pragma once

#include <QMargins>
#include <QVariant>
#include <QWidget>

namespace mivo {

// The padding of a window that content keeps clear of (the window's own buttons over the top of
// the content), handed down from the widget that provides it to every widget below it. The
// application root provides it; elsewhere it is none.
class MivoMediaPadding {
public:
    static constexpr char property[] = "mivoMediaPadding";

    static void provide(QWidget* host, const QMargins& padding) {
        host->setProperty(property, QVariant::fromValue(padding));
    }

    // The nearest padding provided above the widget (or by it), else none.
    static QMargins of(const QWidget* widget) {
        for (const QWidget* at = widget; at; at = at->parentWidget()) {
            const QVariant provided = at->property(property);
            if (provided.isValid())
                return provided.value<QMargins>();
        }
        return {};
    }
};

} // namespace mivo
