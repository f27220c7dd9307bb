/*
 * Splits a command's string into prompt and tooltip, and keeps one module pointer for the whole
 * program.
 */
#include "platform/ResourceModule.h"

namespace mirelo {

namespace {

const CResourceModule* g_pModule = nullptr;

} // namespace

std::string CResourceModule::LoadPrompt(unsigned uCommandID) const {
    const std::string& str = LoadString(uCommandID);
    // Without a line break find gives npos, so the whole string is the prompt.
    return str.substr(0, str.find('\n'));
}

std::string CResourceModule::LoadTooltip(unsigned uCommandID) const {
    const std::string& str = LoadString(uCommandID);
    std::size_t n = str.find('\n');
    return n == std::string::npos ? std::string() : str.substr(n + 1);
}

void AfxSetResourceModule(const CResourceModule& module) {
    g_pModule = &module;
}

const CResourceModule& AfxGetResourceModule() {
    return *g_pModule;
}

} // namespace mirelo
