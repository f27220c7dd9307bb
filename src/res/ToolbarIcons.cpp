/*
 * Looks up small pictures compiled into the program by their exact names. Each picture is an XPM
 * text array that states its own size, colours and pixels, and one table pairs the arrays with
 * their names. A lookup walks that table from the front and hands out the stored pointer, or null
 * when no name matches. The data is constant and lives as long as the program, so a caller neither
 * frees nor changes it, and no call has to come first.
 */
#include "res/ToolbarIcons.h"

#include <cstring>

namespace mirelo {

namespace {

// The first string gives width, height, colour count and characters per pixel: 16 by 15, 3
// colours, 1 character. Then come 3 colour strings and 15 rows of 16 characters, 19 strings in
// all. These counts must agree with the array, because its length is lost once it is passed on as
// a pointer and a reader has only the header to go by. The colour None is transparent, so the
// background shows around the page.
const char* const kDocumentNew[] = {
    "16 15 3 1",        "  c None",         "k c #000000",      "w c #FFFFFF",
    "                ", "   kkkkkkk      ", "   kwwwwwkk     ", "   kwwwwwkwk    ",
    "   kwwwwwkkkk   ", "   kwwwwwwwwk   ", "   kwwwwwwwwk   ", "   kwwwwwwwwk   ",
    "   kwwwwwwwwk   ", "   kwwwwwwwwk   ", "   kwwwwwwwwk   ", "   kwwwwwwwwk   ",
    "   kwwwwwwwwk   ", "   kkkkkkkkkk   ", "                ",
};

const char* const kDocumentOpen[] = {
    "16 15 3 1",        "  c None",         "k c #000000",      "y c #F0D050",
    "                ", "                ", " kkkkkk         ", " kyyyyk         ",
    " kkkkkkkkkkkkkk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ",
    " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ",
    " kkkkkkkkkkkkkk ", "                ", "                ",
};

// Five colours make this 1 + 5 + 15 = 21 strings. A new colour needs both its own line before the
// rows and a higher third number in the header; otherwise a reader takes a colour line for a pixel
// row, or a row for a colour.
const char* const kDocumentSave[] = {
    "16 15 5 1",        "  c None",         "b c #2050B0",      "g c #A0A0A0",
    "k c #000000",      "w c #FFFFFF",      "                ", " kkkkkkkkkkkkkk ",
    " kbbwwwwwwwwbbk ", " kbbwwwwwwwwbbk ", " kbbwwwwwwwwbbk ", " kbbwwwwwwwwbbk ",
    " kbbwwwwwwwwbbk ", " kbbbbbbbbbbbbk ", " kbbbbbbbbbbbbk ", " kbbggggggggbbk ",
    " kbbgggggkkgbbk ", " kbbgggggkkgbbk ", " kbbgggggkkgbbk ", " kkkggggggggkkk ",
    "                ",
};

const char* const kEditUndo[] = {
    "16 15 2 1",        "  c None",         "b c #2050B0",      "                ",
    "                ", "     b          ", "    bb          ", "   bbbbbbbbb    ",
    "  bbbbbbbbbbb   ", "   bbbbbbbbbbb  ", "    bb      bbb ", "     b       bb ",
    "             bb ", "            bbb ", "           bbb  ", "        bbbbb   ",
    "        bbbb    ", "                ",
};

// The undo picture mirrored left to right, row by row; a change to one needs the reversed change
// in the other to keep the pair matched.
const char* const kEditRedo[] = {
    "16 15 2 1",        "  c None",         "b c #2050B0",      "                ",
    "                ", "          b     ", "          bb    ", "    bbbbbbbbb   ",
    "   bbbbbbbbbbb  ", "  bbbbbbbbbbb   ", " bbb      bb    ", " bb       b     ",
    " bb             ", " bbb            ", "  bbb           ", "   bbbbb        ",
    "    bbbb        ", "                ",
};

const char* const kEditCut[] = {
    "16 15 3 1",        "  c None",         "k c #000000",      "r c #D02020",
    "                ", "    k      k    ", "    k      k    ", "    kk    kk    ",
    "     k    k     ", "     kk  kk     ", "      k  k      ", "      kkkk      ",
    "       kk       ", "      rkkr      ", "   rrrr  rrrr   ", "  r   r  r   r  ",
    "  r   r  r   r  ", "  r   r  r   r  ", "   rrr    rrr   ",
};

const char* const kEditCopy[] = {
    "16 15 4 1",        "  c None",         "b c #2050B0",      "k c #000000",
    "w c #FFFFFF",      "                ", " kkkkkkk        ", " kwwwwwk        ",
    " kwkkkwk        ", " kwwwwwk        ", " kwkkbbbbbbb    ", " kwwwwbwwwwbb   ",
    " kwkkkbwbbbbwb  ", " kwwwwbwwwwbbbb ", " kkkkkbwbbbbbwb ", "      bwwwwwwwb ",
    "      bwbbbbbwb ", "      bwwwwwwwb ", "      bbbbbbbbb ", "                ",
};

const char* const kEditPaste[] = {
    "16 15 5 1",        "  c None",         "b c #2050B0",      "k c #000000",
    "w c #FFFFFF",      "y c #C08040",      "                ", "     kkkkk      ",
    "  yyyk   kyyy   ", " yyyykkkkkyyyy  ", " yyyyyyyyyyyyy  ", " yyyyyyyyyyyyy  ",
    " yyyyybbbbbbb   ", " yyyyybwwwwwbb  ", " yyyyybwbbbwbwb ", " yyyyybwwwwwbbbb",
    " yyyyybwbbbbbwb ", " yyyyybwwwwwwwb ", " yyyyybwbbbbbwb ", "  yyyybwwwwwwwb ",
    "      bbbbbbbbb ",
};

const char* const kMediaRecord[] = {
    "16 15 2 1",        "  c None",         "r c #D02020",      "                ",
    "                ", "      rrrr      ", "    rrrrrrrr    ", "   rrrrrrrrrr   ",
    "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ",
    "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "    rrrrrrrr    ", "      rrrr      ",
    "                ", "                ",
};

const char* const kMediaPlaybackStart[] = {
    "16 15 2 1",        "  c None",         "G c #20A040",      "                ",
    "    G           ", "    GG          ", "    GGG         ", "    GGGGG       ",
    "    GGGGGG      ", "    GGGGGGG     ", "    GGGGGGGGG   ", "    GGGGGGG     ",
    "    GGGGGG      ", "    GGGGG       ", "    GGG         ", "    GG          ",
    "    G           ", "                ",
};

const char* const kMediaPlaybackStop[] = {
    "16 15 2 1",        "  c None",         "k c #000000",      "                ",
    "                ", "                ", "   kkkkkkkkkk   ", "   kkkkkkkkkk   ",
    "   kkkkkkkkkk   ", "   kkkkkkkkkk   ", "   kkkkkkkkkk   ", "   kkkkkkkkkk   ",
    "   kkkkkkkkkk   ", "   kkkkkkkkkk   ", "   kkkkkkkkkk   ", "                ",
    "                ", "                ",
};

// Colour keys are case-sensitive: G is the single green pixel in the eighth row, g the grey around
// it.
const char* const kDocumentPrint[] = {
    "16 15 5 1",        "  c None",         "G c #20A040",      "g c #A0A0A0",
    "k c #000000",      "w c #FFFFFF",      "                ", "    kkkkkkkk    ",
    "    kwwwwwwk    ", "    kwwwwwwk    ", "    kwwwwwwk    ", " kkkkkkkkkkkkkk ",
    " kggggggggggggk ", " kggggggggggGgk ", " kggggggggggggk ", " kggggggggggggk ",
    " kkkkkkkkkkkkkk ", "    kwwwwwwk    ", "    kwwwwwwk    ", "    kkkkkkkk    ",
    "                ",
};

const char* const kHelpContextual[] = {
    "16 15 3 1",        "  c None",         "b c #2050B0",      "k c #000000",
    "                ", " k              ", " kk             ", " kkk            ",
    " kkkk      bbb  ", " kkkkk   bb  bb ", " kkkkkk      bb ", " kkkkkkk    bb  ",
    " kkkkkkkk  bb   ", " kk k      bb   ", "     k          ", "     k     bb   ",
    "                ", "                ", "                ",
};

// Holds a pointer to an array's first string, which lets pictures with different numbers of
// strings (18 to 21 here) share one table.
struct CNamedXpm {
    const char* pszName;
    const char* const* ppXpm;
};

// The search finds a picture only through its row here. Names must stay unique, since the search
// stops at the first match and a second row of the same name would never be reached.
const CNamedXpm kIcons[] = {
    {"document-new", kDocumentNew},
    {"document-open", kDocumentOpen},
    {"document-save", kDocumentSave},
    {"edit-undo", kEditUndo},
    {"edit-redo", kEditRedo},
    {"edit-cut", kEditCut},
    {"edit-copy", kEditCopy},
    {"edit-paste", kEditPaste},
    {"media-record", kMediaRecord},
    {"media-playback-start", kMediaPlaybackStart},
    {"media-playback-stop", kMediaPlaybackStop},
    {"document-print", kDocumentPrint},
    {"help-contextual", kHelpContextual},
};

} // namespace

// pszName must be a terminated string and not null, since strcmp reads it unchecked. For
// "edit-undo" the first three rows differ and the fourth returns kEditUndo; "Edit-Undo" differs in
// case, passes every row and gives null.
const char* const* FindToolbarXpm(const char* pszName) {
    for (const CNamedXpm& icon : kIcons) {
        if (std::strcmp(icon.pszName, pszName) == 0) {
            return icon.ppXpm;
        }
    }
    return nullptr;
}

} // namespace mirelo
