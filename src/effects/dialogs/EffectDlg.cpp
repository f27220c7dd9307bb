/*
 * Runs a parameter dialog from a table row instead of code for each effect. m_aValues runs
 * parallel to the row's fields, so index i means the same field in every loop here. Values come in
 * through the fields' getters in ShowParams, are edited through the text exchange or the spins,
 * and leave through the setters in TakeParams. ShowParams has to precede OnInitDialog, which reads
 * the stored values.
 */
#include "effects/dialogs/EffectDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/DialogTemplate.h"

namespace mirelo {

CEffectDlg::CEffectDlg(const CEffectRow& effect, CDialogHost* pParent)
    : CDialog(effect.nDialogId, pParent), m_effect(effect), m_aValues(effect.aFields.size()) {}

void CEffectDlg::ShowParams(const CEffectParams& params) {
    for (std::size_t i = 0; i < m_effect.aFields.size(); ++i) {
        const CEffectField& field = m_effect.aFields[i];
        if (field.bInteger) {
            // The getter's result is cut to an integer and only nValue is filled; dValue stays as
            // it was, so later steps must pick the member by bInteger too.
            m_aValues[i].nValue = static_cast<int>(field.pfnGet(params));
        } else {
            m_aValues[i].dValue = field.pfnGet(params);
        }
    }
}

void CEffectDlg::TakeParams(CEffectParams& params) const {
    for (std::size_t i = 0; i < m_effect.aFields.size(); ++i) {
        const CEffectField& field = m_effect.aFields[i];
        // The two arms of the conditional have the common type double, so an integer value reaches
        // the setter converted.
        field.pfnSet(params, field.bInteger ? m_aValues[i].nValue : m_aValues[i].dValue);
    }
}

bool CEffectDlg::OnInitDialog() {
    for (std::size_t i = 0; i < m_effect.aFields.size(); ++i) {
        const CEffectField& field = m_effect.aFields[i];
        const CFieldValue& value = m_aValues[i];
        GetControls()->SetSpinRange(field.nSpin, field.nSpinLower, field.nSpinUpper);
        int nPos = 0;
        // The step is tested before bInteger and this branch reads dValue, so a field stepping in
        // hundredths has to be a non-integer one.
        if (field.eStep == ESpinStep::Hundredth) {
            nPos = SpinPosOfHundredths(value.dValue);
        } else {
            nPos = field.bInteger ? SpinPos(value.nValue) : SpinPosOf(value.dValue);
        }
        GetControls()->SetSpinPos(field.nSpin, nPos);
    }
    return CDialog::OnInitDialog();
}

void CEffectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (std::size_t i = 0; i < m_effect.aFields.size(); ++i) {
        const CEffectField& field = m_effect.aFields[i];
        CFieldValue& value = m_aValues[i];
        if (field.bInteger) {
            DDX_Text(pDX, field.nEdit, value.nValue);
        } else {
            DDX_Text(pDX, field.nEdit, value.dValue);
        }
        // The check comes straight after its own field's exchange, so a refusal concerns the field
        // just read. Fields with no accepted range take any number that parses.
        if (field.accepted) {
            DDV_MinMaxDouble(pDX, field.bInteger ? value.nValue : value.dValue,
                             field.accepted->dMin, field.accepted->dMax);
        }
    }
}

void CEffectDlg::OnVScroll(int nSBCode, unsigned uPos, int nScrollBarID) {
    for (std::size_t i = 0; i < m_effect.aFields.size(); ++i) {
        const CEffectField& field = m_effect.aFields[i];
        // The search goes on after a match, so every field that names this spin is updated.
        if (field.nSpin != nScrollBarID) {
            continue;
        }
        CFieldValue& value = m_aValues[i];
        std::string strText;
        if (field.eStep == ESpinStep::Hundredth) {
            value.dValue = uPos * 0.01;
            strText = HundredthsFieldText(value.dValue);
        } else if (field.bInteger) {
            value.nValue = static_cast<int>(uPos);
            strText = IntFieldText(value.nValue);
        } else {
            // Whole steps on a non-integer field: position 7 stores 7.0, and the double overload
            // of IntFieldText writes "7".
            value.dValue = uPos;
            strText = IntFieldText(value.dValue);
        }
        GetControls()->SetItemText(field.nEdit, strText);
    }
    CDialog::OnVScroll(nSBCode, uPos, nScrollBarID);
}

std::unique_ptr<CEffectDlg> MakeEffectDialog(const CEffectRow& effect, CDialogHost* pParent) {
    // Checked before construction, so callers must be ready for a null pointer.
    if (FindDialogTemplate(effect.nDialogId) == nullptr) {
        return nullptr;
    }
    return std::make_unique<CEffectDlg>(effect, pParent);
}

} // namespace mirelo
