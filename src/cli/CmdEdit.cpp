// mirelo-cli reverse and delete: the editor's reverse and delete on a file, written to OUT
// (which may be IN) through the safe save.

#include <algorithm>
#include <array>
#include <cstring>

#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "effects/EffectTable.h"

namespace mirelo::cli {

namespace {

constexpr const char* kReverse = "reverse";
constexpr const char* kDelete = "delete";

int RunReverse(const std::vector<std::string>& aArgs) {
    return RunFileCommand({.command = EditCommands()[0],
                           .bReadOnlyWhatIsEdited = true,
                           .run = [](CCliSession& session, std::uint32_t dwStart,
                                     std::uint32_t dwLength) -> std::optional<int> {
                               session.Doc().DoReverse(dwStart, dwLength);
                               return std::nullopt;
                           }},
                          aArgs);
}

// A delete moves every frame behind the range, so it reads the whole sound.
int RunDelete(const std::vector<std::string>& aArgs) {
    return RunFileCommand({.command = EditCommands()[1],
                           .check = [](const CCliArgs& parsed) -> std::optional<std::string> {
                               // Without --frames, ByteRange gives length 0, which stands for the
                               // whole sound, so a delete must name its range.
                               if (!parsed.GetOption("--frames")) {
                                   return "delete needs --frames START:COUNT";
                               }
                               return std::nullopt;
                           },
                           .run = [](CCliSession& session, std::uint32_t dwStart,
                                     std::uint32_t dwLength) -> std::optional<int> {
                               session.Doc().DeleteRange(dwStart, dwLength);
                               return std::nullopt;
                           }},
                          aArgs);
}

} // namespace

// Pads the name to the longest command among the two here and the effect rows, so that the
// arguments line up in one column. At a width of 7, "delete" gets one pad space plus the
// separator, two in all.
std::string EditUsage(const char* pszName, const std::string& strArguments) {
    std::size_t iWidth = std::max(std::strlen(kReverse), std::strlen(kDelete));
    for (const CEffectRow& effect : g_aEffects) {
        iWidth = std::max(iWidth, std::strlen(effect.pszCommand));
    }
    std::string strUsage = pszName;
    // The max keeps resize from cutting a name that is longer than every table entry.
    strUsage.resize(std::max(iWidth, strUsage.size()), ' ');
    return strUsage + " " + strArguments;
}

std::span<const CCliCommand> EditCommands() {
    // Static because the entries of aCommands hold c_str() pointers into these strings, and
    // declared first so that the strings exist when the table is built.
    static const std::array<std::string, 2> astrUsage = {
        EditUsage(kReverse, "IN -o OUT [--frames START:COUNT]"),
        EditUsage(kDelete, "IN -o OUT --frames START:COUNT")};
    // The order is fixed: RunReverse takes entry 0 and RunDelete entry 1 as their own command.
    // Being static, the array also outlives the call, as the returned span needs.
    static const std::array<CCliCommand, 2> aCommands = {
        CCliCommand{kReverse, astrUsage[0].c_str(), RunReverse},
        CCliCommand{kDelete, astrUsage[1].c_str(), RunDelete}};
    return aCommands;
}

} // namespace mirelo::cli
