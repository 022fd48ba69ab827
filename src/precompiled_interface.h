// The Qt and standard headers that most sources of the interface and the application include,
// compiled once per build on top of those of the core.
#pragma once

#include "precompiled_core.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
