#pragma once

#include "app/mivo_dest.h"
#include "ui/mivo_page_width.h"

#include <QString>

#include <functional>
#include <optional>

namespace mivo {

// How a page sits in the common frame.
struct MivoScreenOptions {
    // The notification bell in the top bar (off only in the book readers).
    bool showBell = true;
    // No side bar, tab bar or invitation bar, no rounded panel, and no top bar unless it floats
    // (the readers' distraction-free mode).
    bool bare = false;
    // The top bar floats over the content on a blurred strip; otherwise it sits above it.
    bool floatingBar = true;
    // Marked in the side bar and the tab bar; none marks nothing.
    std::optional<MivoDest> dest;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    bool showBack = false;
    // Keeps the large title although a back button is shown.
    bool largeTitle = false;
    // Replaces the back action; empty means a step back in the router.
    std::function<void()> onBack;
    // Narrow windows: the tab bar, the plus invitation and the avatar button.
    bool showTabs = false;
    // The width of the page column the top bar lines up with.
    int maxWidth = MivoPageWidth::ordinary;

    // An ordinary page (the defaults) that marks the destination.
    static MivoScreenOptions page(std::optional<MivoDest> dest) {
        MivoScreenOptions options;
        options.dest = dest;
        return options;
    }
    // A page below a top bar that does not float, in a column of the width (the section exam,
    // the loaders' pages, the not-found page).
    static MivoScreenOptions barAbove(std::optional<MivoDest> dest, int maxWidth) {
        MivoScreenOptions options = page(dest);
        options.floatingBar = false;
        options.maxWidth = maxWidth;
        return options;
    }
    // The book readers: no bell, the bar above the page, a back button, the reader's column.
    static MivoScreenOptions reader() {
        MivoScreenOptions options = barAbove(MivoDest::library, MivoPageWidth::reader);
        options.showBell = false;
        options.showBack = true;
        return options;
    }
};

} // namespace mivo
