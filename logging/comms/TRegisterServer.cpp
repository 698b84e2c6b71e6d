#include "TRegisterServer.h"

#include <cstring>

#include "AppVersion.h"
#include "RegisterInterface.h"
#include "TBeBytes.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TMfgSettings.h"
#include "TPgmSequence.h"
#include "TPgmSettings.h"
#include "TTimeDate.h"

namespace {

enum ExceptionT : u8 { EX_REFUSED = 3, EX_NOT_SERVED = 8 };

constexpr u16 kSiteIdRegs = 8;
constexpr u32 kSiteIdBytes = 16;
constexpr u8 kMinAddress = 1;
constexpr u8 kMaxAddress = 247;
constexpr u32 kMaxItemRegs = kSiteIdRegs;

u8 Refused(u8 result) { return result == 0 ? 0 : EX_REFUSED; }
// A master's change of a port's transfer registers while a drive operation
// owns the port.
bool Owned(SlavePortT port) { return TFileTransfer::IsReserved(port); }

// One served item of the reserved area: its first register, how many
// registers it spans (for a read and a write), how it reads (all its registers into out, wire order)
// and how it is written (all its registers from in; 0 or exception 3).
// A null writer: the item cannot be written (exception 8).
struct ResItemStruct {
    u16 reg;
    u16 span;       // registers a read serves
    u16 writeSpan;  // registers a write needs
    void (*read)(u8* out, SlavePortT port);
    u8 (*write)(const u8* in, SlavePortT port);
    bool whole;  // a read must not run past the item (the site id)
};

void Put16(u8* out, u16 v) { TBeBytes::PutU16(out, v); }

void ReadSerial(u8* out, u8 high) {
    out[0] = mfgSettingsG.ReadSerialNum(high);
    out[1] = mfgSettingsG.ReadSerialNum(static_cast<u8>(high - 1));
}

u8 WriteCtrl(const u8* in, SlavePortT port) {
    if (Owned(port)) return EX_REFUSED;
    return Refused(TFileTransfer::PutFileCtrlSetting(port, TBeBytes::GetU16(in)));
}
void ReadCtrl(u8* out, SlavePortT port) { Put16(out, TFileTransfer::GetFileCtrlSetting(port)); }
u8 WriteFileNum(const u8* in, SlavePortT port) {
    if (Owned(port)) return EX_REFUSED;
    return Refused(TFileTransfer::PutFileNumSetting(port, TBeBytes::GetU16(in)));
}
void ReadFileNum(u8* out, SlavePortT port) { Put16(out, TFileTransfer::GetFileNumSetting(port)); }

const ResItemStruct kResItems[] = {
    {9923, 1, 1, [](u8* out, SlavePortT) { Put16(out, APP_VERSION_G); }, nullptr, false},
    {9924, 1, 1, [](u8* out, SlavePortT) { Put16(out, BOOT_VERSION_G); }, nullptr, false},
    {9925, 1, 1, ReadCtrl, WriteCtrl, false},
    {9926, 2, 2,
     [](u8* out, SlavePortT port) { TRegisterServer::PutWire32(out, 2u * TFileTransfer::GetFileSizeSetting(port), port); },
     [](const u8* in, SlavePortT port) {
         if (Owned(port)) return u8(EX_REFUSED);
         return Refused(TFileTransfer::PutFileSizeSetting(port, TRegisterServer::GetWire32(in, port) / 2));
     },
     false},
    {9928, 1, 1, ReadFileNum, WriteFileNum, false},
    {9934, 1, 1, [](u8* out, SlavePortT port) { Put16(out, TPgmSequence::GetResultsSetting(port)); }, nullptr, false},
    // Parameter and code: the code runs the command, so both come together.
    {9935, 1, 2,
     [](u8* out, SlavePortT port) { Put16(out, TPgmSequence::GetParamSetting(port)); },
     [](const u8* in, SlavePortT port) {
         TPgmSequence::PutParamSetting(port, TBeBytes::GetU16(in));
         TPgmSequence::PutCodeSetting(port, TBeBytes::GetU16(in + 2));
         return u8(0);
     },
     false},
    {9936, 1, 1, [](u8* out, SlavePortT port) { Put16(out, TPgmSequence::GetCodeSetting(port)); }, nullptr, false},
    {9938, kSiteIdRegs, kSiteIdRegs,
     [](u8* out, SlavePortT) {
         unsigned char id[kSiteIdBytes] = {};
         genSettingsG.GetSiteId(id);
         std::memcpy(out, id, kSiteIdBytes);
     },
     [](const u8* in, SlavePortT) {
         unsigned char id[kSiteIdBytes];
         std::memcpy(id, in, kSiteIdBytes);
         return Refused(genSettingsG.PutSiteId(id) ? 0 : 1);
     },
     true},
    {9956, 1, 1, ReadCtrl, WriteCtrl, false},
    {9957, 1, 1, [](u8* out, SlavePortT port) { Put16(out, static_cast<u16>(TFileTransfer::GetFileSizeSetting(port))); },
     [](const u8* in, SlavePortT port) {
         if (Owned(port)) return u8(EX_REFUSED);
         return Refused(TFileTransfer::PutFileSizeSetting(port, TBeBytes::GetU16(in)));
     },
     false},
    {9958, 1, 1, ReadFileNum, WriteFileNum, false},
    {9980, 2, 2, [](u8* out, SlavePortT port) { TRegisterServer::PutWire32(out, TTimeDate::GetSecondsSince2K(), port); },
     [](const u8* in, SlavePortT port) {
         TTimeDate::SetTime(TRegisterServer::GetWire32(in, port));
         // A stage written under the old time must reach the ring now.
         (void)regServerG.Source().StoreToFlash();
         return u8(0);
     },
     false},
    {9992, 1, 1, [](u8* out, SlavePortT) { ReadSerial(out, 5); }, nullptr, false},
    {9993, 1, 1, [](u8* out, SlavePortT) { ReadSerial(out, 3); }, nullptr, false},
    {9994, 1, 1, [](u8* out, SlavePortT) { ReadSerial(out, 1); }, nullptr, false},
    {9995, 1, 1, [](u8* out, SlavePortT) { Put16(out, TPgmSettings::GetInstId()); }, nullptr, false},
    {9996, 1, 1, [](u8* out, SlavePortT) { Put16(out, TPgmSettings::GetMfgId()); }, nullptr, false},
    // The low byte is the address; the readers use it from the next frame.
    {9997, 1, 1, [](u8* out, SlavePortT) { Put16(out, genSettingsG.GetModbusAddr()); },
     [](const u8* in, SlavePortT) {
         const u8 addr = in[1];
         if (addr < kMinAddress || addr > kMaxAddress) return u8(EX_REFUSED);
         return Refused(genSettingsG.PutModbusAddr(addr) ? 0 : 1);
     },
     false},
};

const ResItemStruct* FindItem(u32 reg) {
    for (const auto& item : kResItems) {
        if (item.reg == reg) return &item;
    }
    return nullptr;
}

}  // namespace

void TRegisterServer::PutWire32(u8* p, u32 v, SlavePortT port) {
    if (genSettingsG.GetSlaveRegDataOrder(port) != 0) {
        TBeBytes::PutU32(p, v);
    } else {
        TBeBytes::PutU16(p, static_cast<u16>(v));
        TBeBytes::PutU16(p + 2, static_cast<u16>(v >> 16));
    }
}

u32 TRegisterServer::GetWire32(const u8* p, SlavePortT port) {
    if (genSettingsG.GetSlaveRegDataOrder(port) != 0) return TBeBytes::GetU32(p);
    return static_cast<u32>(TBeBytes::GetU16(p)) | (static_cast<u32>(TBeBytes::GetU16(p + 2)) << 16);
}

namespace {

// Walks the blocks of a table request: each must start where the previous
// one ended and fit in the request; fn(block, register offset) serves one.
template <typename F>
u8 WalkBlocks(u16 start, u16 n, u16& stop, F fn) {
    const u32 end = static_cast<u32>(start) + n;
    u32 r = start;
    u16 block = 0;
    while (r < end) {
        block = ScanTable(static_cast<u16>(r), block);
        if (block == kRegTableEnd || RegTblG[block].count > end - r) {
            stop = static_cast<u16>(r);
            return EX_NOT_SERVED;
        }
        const u8 code = fn(RegTblG[block], 2 * (r - start));
        if (code != 0) {
            stop = static_cast<u16>(r);
            return code;
        }
        r += RegTblG[block].count;
    }
    return 0;
}

}  // namespace

u8 TRegisterServer::ReadTagTableData(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) {
    return WalkBlocks(start, n, stop, [&](const RegBlockStruct& b, u32 at) {
        u8 scratch[4] = {};
        const u8 code = b.get(scratch, port);
        if (code != 0) return code;
        if (b.count == 1) {
            u16 v;
            std::memcpy(&v, scratch, sizeof v);
            TBeBytes::PutU16(buf + at, v);
        } else {
            u32 v;
            std::memcpy(&v, scratch, sizeof v);
            PutWire32(buf + at, v, port);
        }
        return u8(0);
    });
}

// Each block's registers are converted from wire order for its setter.
u8 TRegisterServer::WriteTagTableData(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) {
    return WalkBlocks(start, n, stop, [&](const RegBlockStruct& b, u32 at) {
        u8 scratch[4] = {};
        if (b.count == 1) {
            const u16 v = TBeBytes::GetU16(buf + at);
            std::memcpy(scratch, &v, sizeof v);
        } else {
            const u32 v = GetWire32(buf + at, port);
            std::memcpy(scratch, &v, sizeof v);
        }
        return b.set(scratch, port);
    });
}

// 32-bit register arithmetic: a range running past 65535 never wraps.
u8 TRegisterServer::ReadResRegs(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) {
    const u32 end = static_cast<u32>(start) + n;
    u32 r = start;
    if (r <= kLastZeroRegister) {
        const u32 zeroEnd = end < kFirstServedReserved ? end : kFirstServedReserved;
        std::memset(buf, 0, 2 * (zeroEnd - r));
        r = zeroEnd;
    }
    while (r < end) {
        const ResItemStruct* item = FindItem(r);
        if (item == nullptr || (item->whole && end - r > item->span)) {
            stop = static_cast<u16>(r);
            return EX_NOT_SERVED;
        }
        u8 scratch[2 * kMaxItemRegs] = {};
        item->read(scratch, port);
        // The registers of the item up to the end of the read: a read of
        // the first register of a two-register item alone returns it.
        const u32 regs = end - r < item->span ? end - r : item->span;
        std::memcpy(buf + 2 * (r - start), scratch, 2 * regs);
        r += regs;
    }
    return 0;
}

// Registers written before a failing one keep their new values.
u8 TRegisterServer::WriteResRegs(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) {
    const u32 end = static_cast<u32>(start) + n;
    u32 r = start;
    if (r <= kLastZeroRegister) {
        if (end <= kFirstServedReserved) return 0;
        stop = kFirstServedReserved;
        return EX_NOT_SERVED;
    }
    while (r < end) {
        const ResItemStruct* item = FindItem(r);
        if (item == nullptr || item->write == nullptr || end - r < item->writeSpan) {
            stop = static_cast<u16>(r);
            return EX_NOT_SERVED;
        }
        const u8 code = item->write(buf + 2 * (r - start), port);
        if (code != 0) return code;
        r += item->writeSpan;
    }
    return 0;
}

u8 TRegisterServer::ReadFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, u8* dst) {
    if (Owned(port)) return TFileTransfer::RES_NOT_OPEN;
    return TFileTransfer::ReadFile(port, fileNum, byteOffset, byteCount, dst);
}

u8 TRegisterServer::WriteFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, const u8* src) {
    if (Owned(port)) return TFileTransfer::RES_NOT_OPEN;
    return TFileTransfer::WriteFile(port, fileNum, byteOffset, byteCount, src);
}
