#pragma once
#include "TValueEditor.h"

// A one-value editor of the RT5300 whose OK hands the entered value (base
// unit) to a send function: it stores it, asks the bubbler to take it and
// returns the wait to show. Confirming after the lock closed asks for the
// password first.
class TBubblerValueEdit : public TValueEditor {
public:
    typedef TUiState* (*SendFuncT)(TBubblerValueEdit& edit, f32 base);

    TBubblerValueEdit(const DefT& def, SensorPortT port, SendFuncT send, const StyleT* style);
    ~TBubblerValueEdit() override;

    TUiState* RightSoftkeyButton() override;
    SensorPortT Port() const { return m_port; }

private:
    const DefT& m_def;
    SensorPortT m_port;
    SendFuncT m_send;
};
