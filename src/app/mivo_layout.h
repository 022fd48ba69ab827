#pragma once

#include "ui/mivo_page_width.h"

#include <QMargins>

class QWidget;

namespace mivo {

class MivoScrollView;

// Windows at least this wide show the side bar; narrower ones the tab bar.
inline constexpr int mivoWideWidth = 960;

// Whether the context's window is wide.
bool mivoIsWide(const QWidget* context);
// The horizontal page margin: 28 on wide windows, 16 on narrow ones.
int mivoGutter(const QWidget* context);
// The height of a frame's top bar. The title is large when a page shows one without a back button
// or asks for it; a subtitle adds height only to a large bar.
int mivoBarHeight(bool wide, bool largeTitle, bool subtitle);
// The insets with the top raised by the top bar: inside a frame, by the height it announces
// (the context then rebuilds when that changes); elsewhere by the normal bar height.
QMargins mivoBodyPadding(QWidget* context, const QMargins& insets);
// The padding of a scrolling page: clear of a floating bar at the top, of the window's edges at
// the sides and the bottom.
QMargins mivoPagePadding(QWidget* context);
// A scrolling page body: the child in a page column of the width (MivoPage), padded by
// mivoPagePadding, which follows the frame's bar and the window's width.
MivoScrollView* mivoScrollPage(QWidget* child, int maxWidth = MivoPageWidth::ordinary);
// The part of the window that the window's own buttons cover.
QMargins mivoSafeInsets(const QWidget* context);

} // namespace mivo
