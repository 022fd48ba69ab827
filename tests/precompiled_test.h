// The headers the tests of a layer share, compiled once per layer (see tests/CMakeLists.txt).
// <QTest> stays out: it tests macros that differ from one test folder to the next.
#pragma once

#ifdef QT_WIDGETS_LIB
#include "../src/precompiled_interface.h"
#else
#include "../src/precompiled_core.h"
#endif

#include <QTcpServer>
#include <QTemporaryDir>
