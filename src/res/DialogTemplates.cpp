#include "res/DialogTemplates.h"

#include <algorithm>
#include <array>

#include "res/AppDialogs.h"
#include "res/EffectDialogs.h"
#include "res/PrintDialogs.h"
#include "res/ResourceIds.h"

namespace mirelo {

extern const CDialogTemplate g_dlgWavDevice;

namespace {

// Each template under its number, which the template holds too (a test compares them): the
// numbers are known here at compile time, the templates' contents only once they are built.
struct CListedTemplate {
    int nID;
    const CDialogTemplate* pTemplate;
};

constexpr CListedTemplate kTemplates[] = {
    {IDD_ABOUTBOX, &g_dlgAbout},
    {IDD_RECORD_PANEL, &g_dlgRecordPanel},
    {IDD_VOICE_CHANGER, &g_dlgVoiceChanger},
    {IDD_TREMOLO, &g_dlgTremolo},
    {IDD_VIBRATO, &g_dlgVibrato},
    {IDD_CHORUS, &g_dlgChorus},
    {IDD_ECHO, &g_dlgEcho},
    {IDD_WAVE_DEVICE, &g_dlgWavDevice},
    {IDD_PAGE_LAYOUT, &g_dlgPageLayout},
};

constexpr bool HasUniqueIds() {
    std::array<int, std::size(kTemplates)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = kTemplates[i].nID;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}
static_assert(HasUniqueIds(), "two dialog templates share a number");

} // namespace

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, std::size(kTemplates)> templates = [] {
        std::array<const CDialogTemplate*, std::size(kTemplates)> pointers{};
        for (std::size_t i = 0; i < pointers.size(); ++i) {
            pointers[i] = kTemplates[i].pTemplate;
        }
        return pointers;
    }();
    return templates;
}

int ListedDialogTemplateId(std::size_t nIndex) {
    return kTemplates[nIndex].nID;
}

} // namespace mirelo
