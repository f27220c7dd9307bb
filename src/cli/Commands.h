// Every command of mirelo-cli, each defined in its own file (the effects' together).
#pragma once

#include <span>

#include "cli/CliCommand.h"

namespace mirelo::cli {

extern const CCliCommand g_cmdInfo;
extern const CCliCommand g_cmdReverse;
extern const CCliCommand g_cmdDelete;
// One command per row of the effect table, in its order.
std::span<const CCliCommand> EffectCommands();
extern const CCliCommand g_cmdDevices;
extern const CCliCommand g_cmdPlay;
extern const CCliCommand g_cmdRecord;
extern const CCliCommand g_cmdPrint;
// In mirelo-cli: devices, play and record handed to the device program.
extern const CCliCommand g_cmdDevicesTool;
extern const CCliCommand g_cmdPlayTool;
extern const CCliCommand g_cmdRecordTool;

} // namespace mirelo::cli
