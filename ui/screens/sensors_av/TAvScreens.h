#pragma once

// Installs the Kir-Van (type 4) and Kir-Vuko (type 5) settings menus in the
// port settings menu's entry table, at bring-up.
class TAvScreens {
public:
    static void Install();
};
