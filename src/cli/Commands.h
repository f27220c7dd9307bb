// Every command of mirelo-cli, each defined in its own file (the effects' together).
#pragma once

#include <span>
#include <string>

#include "cli/CliCommand.h"

namespace mirelo::cli {

extern const CCliCommand g_cmdInfo;
// reverse and delete, in that order.
std::span<const CCliCommand> EditCommands();
// One command per row of the effect table, in its order.
std::span<const CCliCommand> EffectCommands();
// The usage line of a command that edits a file (reverse, delete, the effects): its name in a
// column as wide as the longest of their names, then its arguments.
std::string EditUsage(const char* pszName, const std::string& strArguments);
extern const CCliCommand g_cmdDevices;
extern const CCliCommand g_cmdPlay;
extern const CCliCommand g_cmdRecord;
extern const CCliCommand g_cmdPrint;
// In mirelo-cli: devices, play and record handed to the device program.
extern const CCliCommand g_cmdDevicesTool;
extern const CCliCommand g_cmdPlayTool;
extern const CCliCommand g_cmdRecordTool;

} // namespace mirelo::cli
