#pragma once
#include "ELngMess.h"
#include "TDataDef.h"
#include "TString.h"
#include "TStringList.h"
#include "TextIds.h"
#include "Types.h"

class TBaseWin;

// Texts of the sensor screens in the current language.
class TSensorText {
public:
    static TString Of(u32 id);
    // One string per line of the text.
    static void Lines(u32 id, TStringList& out);
    // The text followed by ":".
    static TString Label(u32 id);
    static ELngMess Id(u32 id) { return static_cast<ELngMess>(id); }
    // A "{0:9} ({1:80})" title: the port number and the sensor's label.
    static TString PortTitle(u32 id, SensorPortT port, SensorTypeT type);
    // 414 "Setup Port n (type)", the title of setup and calibration wizards.
    static TString SetupTitle(SensorPortT port, SensorTypeT type) { return PortTitle(kTextSetupPort, port, type); }
    // 464 "Query Port n (type)", the title of the diagnostics.
    static TString QueryTitle(SensorPortT port, SensorTypeT type) { return PortTitle(kTextQueryPort, port, type); }
    // Title and left icon of a window.
    static void Title(TBaseWin* w, const TString& title, u32 icon);
};
