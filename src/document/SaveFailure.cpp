/*
 * Puts the outcome of a save into the user's language: an error number becomes a reason, and an
 * interrupted save becomes a line about what was done with it.
 */
#include "document/SaveFailure.h"

#include <cerrno>
#include <cstring>

#include "platform/Format.h"
#include "platform/RiffFile.h"
#include "res/Strings.h"

namespace mirelo {

std::string DescribeSaveError(int nError) {
    switch (nError) {
    case 0:
        return std::string();
    case ENOSPC:
    case EDQUOT:
        return LoadString(IDS_SAVE_REASON_NO_SPACE);
    case EACCES:
    case EPERM:
        return LoadString(IDS_SAVE_REASON_NO_PERMISSION);
    case EROFS:
        return LoadString(IDS_SAVE_REASON_READ_ONLY);
    case ENOENT:
    case ENOTDIR:
        return LoadString(IDS_SAVE_REASON_NO_FOLDER);
    case ENAMETOOLONG:
        return LoadString(IDS_SAVE_REASON_NAME_TOO_LONG);
    case EISDIR:
        return LoadString(IDS_SAVE_REASON_NOT_A_FILE);
    // The program's own codes share this switch with errno values, so they must differ from every
    // case here.
    case kErrorForeignLink:
        return LoadString(IDS_SAVE_REASON_FOREIGN_LINK);
    case kErrorChangedSinceRead:
        return LoadString(IDS_SAVE_REASON_INPUT_CHANGED);
    default:
        return std::strerror(nError);
    }
}

std::string DescribeInterruptedSave(const CInterruptedSave& save) {
    // A finished save names only its target; an unfinished one also names the temporary file.
    if (save.bFinished) {
        return FormatMessage(LoadString(IDS_SAVE_FINISHED_AT_START), {save.strTarget});
    }
    return FormatMessage(LoadString(IDS_SAVE_NOT_FINISHED_AT_START),
                         {save.strTarget, save.strTemp});
}

} // namespace mirelo
