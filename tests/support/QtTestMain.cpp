// The main of every test program that needs the toolkit: the program's resource module, and an
// application object on the offscreen platform unless another is asked for. Listing the tests also
// runs this, without the test's environment, so it must never look for a display of its own accord.

#include <gtest/gtest.h>

#include <QApplication>

#include "res/ResourceModule.h"

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
