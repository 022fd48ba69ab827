#pragma once

#include "focus_guard.h"
#include "ui/epub/epub_bridge.h"

#include <QApplication>
#include <QTest>

// The main of a test that starts the EPUB reader page: as in the application, what the web engine
// needs of the application object is set before that object is made. The focus guard is on.
#define MIVO_EPUB_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        mivo::prepareWebEngine();                                                                  \
        QApplication application(argc, argv);                                                      \
        mivo::test::FocusGuard focusGuard;                                                         \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
