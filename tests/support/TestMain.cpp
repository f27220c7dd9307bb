// The main of every test program without the toolkit: the program's resource module is set
// first, as every program of the system sets it at its start.

#include <gtest/gtest.h>

#include "res/ResourceModule.h"

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
