// The main of every test program without the toolkit: the program's resource module is set
// first, as every program of the system sets it at its start.

#include <gtest/gtest.h>

#include <cstdlib>

#include "res/ResourceModule.h"
#include "support/WavGen.h"

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    // Saves record their temporaries in the state folder: never the machine's own.
    mirelo::test::CTempDir state;
    if (std::getenv("XDG_STATE_HOME") == nullptr) {
        setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
