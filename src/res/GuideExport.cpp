// mirelo_guide_export: writes the user guide the help window shows as a stand-alone HTML page,
// for installation beside the programs. Usage: mirelo_guide_export OUT.html
#include <cstdio>
#include <fstream>

#include "res/HelpGuide.h"
#include "res/ResourceModule.h"
#include "res/Strings.h"

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    if (argc != 2) {
        std::fputs("usage: mirelo_guide_export OUT.html\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << mirelo::LoadString(mirelo::IDS_HELP_TITLE) << "</title>\n</head>\n<body>\n"
        << mirelo::GetHelpGuideHtml() << "</body>\n</html>\n";
    out.close();
    return out ? 0 : 1;
}
