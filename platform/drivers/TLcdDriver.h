#pragma once
#include <pthread.h>

#include "FontDataStruct.h"
#include "TRect.h"
#include "Types.h"

class TLcdDisplay;
class TPwmDriver;

// The 240 x 320 RGB565 colour LCD: maps the scanned-out frame buffer (the
// window toolkit draws into it directly), draws the few things the system
// shows without the toolkit (black screen, messages, simple shapes and
// bitmaps), drives the backlight and copies the screen for the screenshot.
class TLcdDriver {
public:
    static constexpr s16 kWidth = 240;
    static constexpr s16 kHeight = 320;

    enum BkLtT : u32 {
        BKLT_0 = 0, BKLT_10 = 10, BKLT_20 = 20, BKLT_30 = 30, BKLT_40 = 40, BKLT_50 = 50,
        BKLT_60 = 60, BKLT_70 = 70, BKLT_80 = 80, BKLT_90 = 90, BKLT_100 = 100
    };

    TLcdDriver();
    ~TLcdDriver();
    TLcdDriver(const TLcdDriver&) = delete;
    TLcdDriver& operator=(const TLcdDriver&) = delete;

    bool Init(const unsigned short* startImage);
    // Mode 0 turns the backlight off first, mode 1 blanks the screen first.
    void DeInit(char mode);
    void Lock();
    void Unlock();

    u8* GetVideoAddress() const { return m_videoAddr; }
    u8* GetVisibleFrameBufAddress() const { return m_visibleAddr; }
    u8* GetWorkingFrameBufAddress() const { return m_workingAddr; }
    void SwapFrameBuffers(unsigned char*& visible, unsigned char*& working);

    // noLock non-zero: for the assertion handler, which may have interrupted
    // a drawing operation that holds the lock.
    void ClearScreen(char noLock);
    // The screen bottom row first, each row left to right (a bottom-up bitmap).
    void CaptureScreen(unsigned short* out);

    void EnableBacklight();
    void DisableBacklight();
    void SetBkltLevel(BkLtT level);
    u32 GetBkltLevel() const { return m_bkltLevel; }

    static u16 Color(u8 r, u8 g, u8 b);
    u16 GetPixel(s16 x, s16 y) const;
    void SetPixel(s16 x, s16 y, u16 colour);
    void RectFill(s16 left, s16 top, s16 right, s16 bottom, u16 colour);
    void RectFill(const TRect& r, u16 colour);
    void Line(s16 x1, s16 y1, s16 x2, s16 y2, u16 colour);
    void DrawBox(u16 x, u16 y, u16 w, u16 h, u16 colour);
    void Bitmap(s16 x, s16 y, const u16* bitmap);
    void Text(u16 x, u16 y, const FontDataStruct& font, u16 colour, const char* text);
    // Red / cyan messages in the driver's own font; noLock as for ClearScreen.
    void ErrorMsg(u16 x, u16 y, const char* text, char noLock = 0);
    void InfoMsg(u16 x, u16 y, const char* text, char noLock = 0);

    bool IsInitialised() const { return m_initialised != 0; }

private:
    void DrawText(u16 x, u16 y, const FontDataStruct& font, u16 colour, const char* text, bool lock);
    void DrawLine(s16 x1, s16 y1, s16 x2, s16 y2, u16 colour);
    bool SetDuty(u32 percent);
    u16* Pixels() const { return reinterpret_cast<u16*>(m_visibleAddr); }

    u8* m_visibleAddr;
    u8* m_workingAddr;  // single buffer: always null
    u8* m_videoAddr;
    u32 m_bkltLevel;
    u8 m_initialised;
    pthread_mutex_t m_lock;
    TLcdDisplay* m_display;

    static TPwmDriver m_bkltObj;
};

extern TLcdDriver lcdG;
