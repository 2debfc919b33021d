#include <gtest/gtest.h>

#include "platform/qt/application.h"

// Window tests run in process; without a display they use Qt's offscreen platform, also when
// the test list is read at build time.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Skorvik v.0.1"));
    return RUN_ALL_TESTS();
}
