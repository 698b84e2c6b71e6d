#pragma once
#include "TLcdDisplay.h"
#include "Types.h"

#ifdef ZPK_HAVE_LIBDRM
#include <xf86drmMode.h>
#endif

// The unit's display through the kernel's DRM device: takes the frame buffer
// that the display controller already scans out and maps it. The host has
// no display controller; it only compiles this.
class TDrmDisplay : public TLcdDisplay {
public:
    static constexpr const char* kDevice = "/dev/dri/card0";

    TDrmDisplay() {}
    ~TDrmDisplay() override { Close(); }
    bool Open() override;
    void Close() override;
    u8* Address() const override { return m_mapped; }
    u32 Width() const override { return m_width; }
    u32 Height() const override { return m_height; }

private:
    void Release();

    int m_fd = -1;
    u32 m_width = 0;
    u32 m_height = 0;
    u32 m_pitch = 0;
    u64 m_size = 0;
    u32 m_handle = 0;
    u8* m_mapped = nullptr;
    u32 m_fbId = 0;
    u32 m_connectorId = 0;
    u32 m_crtcId = 0;
#ifdef ZPK_HAVE_LIBDRM
    drmModeModeInfo m_mode = {};
    drmModeCrtc* m_savedCrtc = nullptr;
    drmModeRes* m_resources = nullptr;
    drmModeConnector* m_connector = nullptr;
#endif
};
