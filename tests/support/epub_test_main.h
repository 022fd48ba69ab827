#pragma once

#include "focus_guard.h"
#include "ui/epub/epub_bridge.h"

#include <QApplication>
#include <QTest>

// The main of a test that starts the EPUB reader page: as in the application, what the web engine
// needs of the application object is set before that object is made. `...` runs after the
// application object is made.
#define MIVO_EPUB_TEST_MAIN_WITH(TestObject, ...)                                                  \
    int main(int argc, char** argv) {                                                              \
        mivo::prepareWebEngine();                                                                  \
        QApplication application(argc, argv);                                                      \
        __VA_ARGS__                                                                                \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// A screen's test: the focus guard is on.
#define MIVO_EPUB_TEST_MAIN(TestObject)                                                            \
    MIVO_EPUB_TEST_MAIN_WITH(TestObject, mivo::test::FocusGuard focusGuard;)

// A test of the page and its bridge alone, without the screen that names and places it.
#define MIVO_EPUB_PAGE_TEST_MAIN(TestObject) MIVO_EPUB_TEST_MAIN_WITH(TestObject, )
