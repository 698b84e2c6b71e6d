#pragma once

// Installs the flow settings of every sensor family and the RT5100 and pH
// screens into the sensor screen entries, at bring-up.
class TPirelPhScreens {
public:
    static void Install();
};
