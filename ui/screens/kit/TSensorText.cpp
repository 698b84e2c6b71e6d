/*
 * Fetches texts from the language manager by numeric id and shapes them into labels, line lists
 * and window titles.
 */
#include "TSensorText.h"

#include "TBaseWin.h"
#include "TLanguageManager.h"
#include "TStringList.h"
#include "TTitleBar.h"

TString TSensorText::Of(u32 id) { return TString(lngMgrG.String(Id(id), TLanguageManager::ALL_LINES, 0)); }

void TSensorText::Lines(u32 id, TStringList& out) {
    std::vector<std::wstring> lines;
    lngMgrG.Strings(Id(id), lines, 0, 0);
    out.Set(lines);
}

TString TSensorText::Label(u32 id) {
    TString s = Of(id);
    s.Append(TString(L":"));
    return s;
}

TString TSensorText::PortTitle(u32 id, SensorPortT port, SensorTypeT type) {
    TStringList args;
    // Ports count from 0 inside and from 1 on screen, so port 0 shows as 1. This must stay the
    // first argument, the sensor label the second.
    args.Add(new TString(static_cast<unsigned long>(port) + 1, 0UL));
    args.Add(new TString(Of(TDataDef::GetSensorLblID(type))));
    TString s = Of(id);
    s.Replace(args);
    return s;
}

void TSensorText::Title(TBaseWin* w, const TString& title, u32 icon) {
    w->TitleBar()->Title(title);
    w->TitleBar()->LeftIconID(icon);
}
