/*
 * Holds the program's icon as a constant table of XPM strings and hands out a pointer to it.
 */
#include "res/AppIcon.h"

namespace mirelo {

namespace {

// The first string gives width, height, number of colours and characters per pixel. Four colour
// strings follow, the blank being transparent, then 32 rows of 32 characters. These counts must
// agree with the first string when the picture is edited, since a reader relies on them.
const char* const kProgramIcon[] = {
    "32 32 4 1",
    "  c None",
    "l c #C0C0C0",
    "n c #000080",
    "w c #FFFFFF",
    "     nnnnnnnnnnnnnnnnnnnnnn     ",
    "  nnnwwwwwwwwwwwwwwwwwwwwwwnnn  ",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    "nwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwwnwwwwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwwwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnnwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnnwnnwwwwwwwwwwwwwwwwwn",
    "nwwwwnnnnnnwnnwwnwwwwwwwwwwwwwwn",
    "nwwwwnnnnnnwnnwwnnwnnwwwwwwwwwwn",
    "nwwwwnnnnnnwnnnnnnwnnwwnnwnnwwwn",
    "nwwwnnnnnnnnnnnnnnnnnnnnnnnnwwwn",
    "nwwlnnnnnnnnnnnnnnnnnnnnnnnnlwwn",
    "nwwwnnnnnnnnnnnnnnnnnnnnnnnnwwwn",
    "nwwwwnnnnnnwnnnnnnwnnwwnnwnnwwwn",
    "nwwwwnnnnnnwnnwwnnwnnwwwwwwwwwwn",
    "nwwwwnnnnnnwnnwwnwwwwwwwwwwwwwwn",
    "nwwwwnnwwnnwnnwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnnwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwnwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwnnwwwwwwwwwwwwwwwwwwwwwwwwn",
    "nwwwwwnwwwwwwwwwwwwwwwwwwwwwwwwn",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    " nwwwwwwwwwwwwwwwwwwwwwwwwwwwwn ",
    "  nnnwwwwwwwwwwwwwwwwwwwwwwnnn  ",
    "     nnnnnnnnnnnnnnnnnnnnnn     ",
};

} // namespace

// No length is returned, as the first string tells the reader how many follow. The table is
// static, so the pointer stays valid and the caller must not free it.
const char* const* GetProgramIconXpm() {
    return kProgramIcon;
}

} // namespace mirelo
