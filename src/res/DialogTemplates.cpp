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
    std::array<int, std::size(kTemplates)> aIds{};
    for (std::size_t i = 0; i < aIds.size(); ++i) {
        aIds[i] = kTemplates[i].nID;
    }
    std::sort(aIds.begin(), aIds.end());
    return std::adjacent_find(aIds.begin(), aIds.end()) == aIds.end();
}
static_assert(HasUniqueIds(), "two dialog templates share a number");

} // namespace

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, std::size(kTemplates)> aTemplates = [] {
        std::array<const CDialogTemplate*, std::size(kTemplates)> aPointers{};
        for (std::size_t i = 0; i < aPointers.size(); ++i) {
            aPointers[i] = kTemplates[i].pTemplate;
        }
        return aPointers;
    }();
    return aTemplates;
}

int ListedDialogTemplateId(std::size_t iIndex) {
    return kTemplates[iIndex].nID;
}

} // namespace mirelo
