/*
 * Runs a wizard as a chain of states of one class, where each right soft key press makes a new
 * state and hands it the choices so far. The dimensions are not handed on but shared in the static
 * Working device, which starts over when a type is chosen and is then filled one slot at a time.
 * The last step copies Working to Stored, so leaving earlier keeps the stored device as it was.
 */
#include "TUiStatePrimDevStandIn.h"

#include "TBaseWin.h"
#include "TLanguageManager.h"
#include "TPrimDevCatalogue.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TextIds.h"

namespace {
constexpr u32 kWizardColor = 111;
}  // namespace

TUiStatePrimDevStandIn::DeviceT& TUiStatePrimDevStandIn::Stored() {
    // A static inside the function is built at the first call, so a caller in another file cannot
    // meet it before it is set up.
    static DeviceT d{PD_NONE, {0, 0, 0, 0, 0}};
    return d;
}

TUiStatePrimDevStandIn::DeviceT& TUiStatePrimDevStandIn::Working() {
    static DeviceT d{PD_NONE, {0, 0, 0, 0, 0}};
    return d;
}

TString TUiStatePrimDevStandIn::StoredName() {
    const ELngMess name = TPrimDevCatalogue::GetPrimDevTypeName(Stored().type);
    // Name id 0 means there is no name, and the language lookup is skipped for it.
    return name != 0 ? TString(lngMgrG.String(name, TLanguageManager::ALL_LINES, 0)) : TString();
}

// Runs while the base class is being constructed, before the members have values. It therefore
// takes the step and choices as arguments and must stay static.
TBaseWin* TUiStatePrimDevStandIn::MakeWindow(StepT step, u32 method, PrimDevTypeT type, u8 arg) {
    TBaseWin* w = nullptr;
    switch (step) {
        case STEP_METHOD: {
            auto* l = new TSelectListWin(0);
            TPrimDevCatalogue::PopulateFlowCalcMethodItems(l);
            w = l;
            break;
        }
        case STEP_TYPE: {
            auto* l = new TSelectListWin(0);
            TPrimDevCatalogue::PopulatePrimDevTypeItems(l, static_cast<unsigned short>(method));
            w = l;
            break;
        }
        case STEP_ARG:
            // The editor starts from the same mapped slot that the right soft key later writes, so
            // both places must use the same mapping.
            w = TPrimDevCatalogue::CreatePrimDevArgEditWin(type, arg, Working().slots[TPrimDevCatalogue::AdjustPrimDevArgGap(type, arg)], UM_IN);
            break;
        default: {
            auto* l = new TSelectListWin(0);
            for (u32 i = 0; i < kSlots; ++i) {
                TString label(L"Slot ");
                label << TString(static_cast<unsigned long>(i), 1);
                l->AddButton(TSelectButton::ListMenuItem(label, TString(Working().slots[i], 4UL)), i);
            }
            w = l;
            break;
        }
    }
    // A nameless argument has no editor: the step shows an empty list.
    if (w == nullptr) w = new TSelectListWin(0);
    w->ClientColor(kWizardColor);
    w->TitleBar()->Title(TString(L"Primary device"));
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(step == STEP_END ? kTextOk : kTextSelect));
    w->PromptBar()->VisibleLeft(1);
    w->PromptBar()->VisibleRight(1);
    return w;
}

TUiStatePrimDevStandIn::TUiStatePrimDevStandIn(StepT step, u32 method, PrimDevTypeT type, u8 arg, short depth)
    : TUiState(MakeWindow(step, method, type, arg)),
      m_step(step),
      m_method(method),
      m_type(type),
      m_arg(arg),
      m_depth(depth) {}

TUiStatePrimDevStandIn::~TUiStatePrimDevStandIn() = default;

TUiState* TUiStatePrimDevStandIn::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStatePrimDevStandIn::Next(StepT step, u32 method, PrimDevTypeT type, u8 arg) {
    // Open starts at depth 1. With two dimensions the method, type, two argument and end steps
    // have depths 1 to 5.
    return new TUiStatePrimDevStandIn(step, method, type, arg, static_cast<short>(m_depth + 1));
}

TUiState* TUiStatePrimDevStandIn::RightSoftkeyButton() {
    switch (m_step) {
        case STEP_METHOD: {
            auto* l = static_cast<TSelectListWin*>(Window());
            // An empty list has no row whose tag could be used, so the wizard stays on this step.
            if (l->ListCount() == 0) return nullptr;
            return Next(STEP_TYPE, static_cast<u32>(l->SelectedTag()), PD_NONE, 0);
        }
        case STEP_TYPE: {
            auto* l = static_cast<TSelectListWin*>(Window());
            if (l->ListCount() == 0) return nullptr;
            const auto type = static_cast<PrimDevTypeT>(l->SelectedTag());
            // A new type starts from the stored slots of that type, else 0.
            Working() = Stored().type == type ? Stored() : DeviceT{type, {0, 0, 0, 0, 0}};
            // A type without arguments goes straight to the slot list.
            if (TPrimDevCatalogue::GetPrimDevNumArgs(type) == 0) return Next(STEP_END, m_method, type, 0);
            return Next(STEP_ARG, m_method, type, 0);
        }
        case STEP_ARG: {
            // An invalid entry returns before Working is touched.
            if (!Window()->ValidateData()) return nullptr;
            Working().slots[TPrimDevCatalogue::AdjustPrimDevArgGap(m_type, m_arg)] =
                TPrimDevCatalogue::GetPrimDevArgData(Window(), m_type, m_arg);
            // With two arguments, argument 0 leads to 1; after argument 1 the next would be 2,
            // which is not below the count, so the end step follows.
            const u8 next = static_cast<u8>(m_arg + 1);
            if (next < TPrimDevCatalogue::GetPrimDevNumArgs(m_type)) return Next(STEP_ARG, m_method, m_type, next);
            return Next(STEP_END, m_method, m_type, 0);
        }
        default:
            Stored() = Working();
            // The depth covers the whole chain, this state included, so one press leaves all the
            // steps.
            return HomeState(m_depth);
    }
}
