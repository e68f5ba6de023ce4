// Every test program runs under a real Qt event loop on its main thread.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/AppFiles.h"
#include "support/TestTools.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The program's own files (RecConfig.xml, tmp.rova) in a folder of this run: a window saved by
    // one test program is never restored by another running beside it.
    const rova::test::TempDir appFiles;
    rova::SetAppFileFolderOverride(appFiles.Path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
