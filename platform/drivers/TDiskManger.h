#pragma once
#include <pthread.h>

#include <string>

#include "Types.h"

// Prepares and mounts the unit's storage (the MMC disk's two partitions,
// the RAM disk, the USB drive) and reads and writes the boot loader's
// environment, all through shell commands.
class TDiskManger {
public:
    enum DiskTypeT { DISK_MMC = 0, DISK_USB = 1 };
    enum PartNumT { PART_1 = 1, PART_2 = 2 };

    TDiskManger();
    TDiskManger(const TDiskManger&) = delete;
    TDiskManger& operator=(const TDiskManger&) = delete;

    bool FormatDisk(DiskTypeT type);
    bool CheckVolumeIsMounted(PartNumT part, DiskTypeT type);
    bool MountVolume(PartNumT part, DiskTypeT type);
    bool MountRamFS();
    bool MountUSBDevice();
    bool UmountUSBDevice();
    bool CheckUSBIsConnected();

    // The value of a boot-loader variable; empty when it cannot be read.
    std::string GetEnvVariableValue(const std::string& name);
    void SetBootStatus(u32 n);
    u32 GetBootStatus();
    void SetUpdateEnvFlag(u32 n);
    u32 GetUpdateEnvFlag();

    bool Lock();
    bool Unlock();

    static const char* const m_DiskPaths[2];

private:
    u32 EnvNumber(const char* name);

    pthread_mutex_t m_lock;
};

extern TDiskManger diskG;
