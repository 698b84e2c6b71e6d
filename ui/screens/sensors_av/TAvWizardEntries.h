#pragma once

// Registers the Kir-Van and Kir-Vuko setup and calibration wizards with the
// port settings and Calibration menus (TSensorScreenEntries), at bring-up.
class TAvWizardEntries {
public:
    static void Install();
};
