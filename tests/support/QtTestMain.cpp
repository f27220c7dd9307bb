// The main of every test program that needs the toolkit: the program's resource module, and an
// application object on the offscreen platform unless another is asked for. Listing the tests also
// runs this, without the test's environment, so it must never look for a display of its own accord.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "res/ResourceModule.h"
#include "support/WavGen.h"

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Saves record their temporaries in the state folder: never the machine's own.
    mirelo::test::CTempDir state;
    if (std::getenv("XDG_STATE_HOME") == nullptr) {
        setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
