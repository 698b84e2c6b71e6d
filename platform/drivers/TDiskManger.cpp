/*
 * Formats and mounts storage and reads and sets boot variables by building command lines for the
 * shell. The mount checks look for a device name in the kernel's mount table, and numeric boot
 * values pass through GetEnvVariableValue and then EnvNumber. The mutex is taken inside the USB
 * mount and unmount and is not recursive, so a caller must not hold Lock around those two.
 */
#include "TDiskManger.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "QAssert.h"
#include "TBoard.h"
#include "TShell.h"

namespace {
constexpr const char* kModule = "'TDiskManger'";
// Indexed by partition number; partitions count from 1, so entry 0 is only a filler.
const char* const kMountPoints[3] = {"", "/media/zpk/log", "/media/zpk/update"};
}  // namespace

// Prefixes indexed by DiskTypeT; the partition number is appended, so PART_2 on the MMC disk
// becomes /dev/mmcblk0p2.
const char* const TDiskManger::m_DiskPaths[2] = {"/dev/mmcblk0p", "/dev/sda"};

TDiskManger::TDiskManger() : m_lock(PTHREAD_MUTEX_INITIALIZER) {}

bool TDiskManger::FormatDisk(DiskTypeT type) {
    if (type == DISK_USB) return true;
    // A missing or empty variable reads as unset: a damaged boot environment
    // must not stop every start (nor format the card).
    if (EnvNumber("format_mmc") != 0) {
        TShell::Run("dd if=/dev/zero of=/dev/mmcblk0 bs=512 count=1");
        TShell::Run("sfdisk /dev/mmcblk0 < /etc/zpk/config/zpk_mmc.layout");
        TShell::Run("mkfs.ext4 /dev/mmcblk0p1");
        TShell::Run("mkfs.ext4 /dev/mmcblk0p2");
        // Cleared last: if power fails during the steps above, the flag is still set and the next
        // call formats again.
        TShell::Run("fw_setenv format_mmc 0");
    }
    return true;
}

bool TDiskManger::CheckVolumeIsMounted(PartNumT part, DiskTypeT type) {
    const std::string device = std::string(m_DiskPaths[type == DISK_USB ? 1 : 0]) + std::to_string(part);
    std::ifstream in(TBoard::Path("/proc/mounts"));
    std::stringstream s;
    s << in.rdbuf();
    // A mount table that cannot be opened leaves the text empty, which reads as not mounted.
    return s.str().find(device) != std::string::npos;
}

bool TDiskManger::MountVolume(PartNumT part, DiskTypeT type) {
    if (type != DISK_MMC || (part != PART_1 && part != PART_2)) return false;
    // A volume that is already mounted counts as success and is not mounted a second time.
    if (CheckVolumeIsMounted(part, type)) return true;
    const std::string mountPoint = kMountPoints[part];
    TShell::Run("mkdir -p " + mountPoint);
    TShell::Run(std::string("mount ") + m_DiskPaths[DISK_MMC] + std::to_string(part) + " " + mountPoint);
    return true;
}

bool TDiskManger::MountRamFS() {
    TShell::Run("mkdir -p /mnt/ram");
    TShell::Run("mount -t ramfs ramfs /mnt/ram/");
    return true;
}

bool TDiskManger::MountUSBDevice() {
    if (!Lock()) return false;
    // The check and the mount run under one lock, so two threads using this object cannot both
    // find the drive unmounted and both mount it.
    if (!CheckVolumeIsMounted(PART_1, DISK_USB)) TShell::Run("mount /dev/sda1 /run/media/sda1");
    Unlock();
    return true;
}

bool TDiskManger::UmountUSBDevice() {
    if (!Lock()) return false;
    if (CheckVolumeIsMounted(PART_1, DISK_USB)) TShell::Run("umount /dev/sda1");
    Unlock();
    return true;
}

bool TDiskManger::CheckUSBIsConnected() { return access(TBoard::Path("/dev/sda1").c_str(), F_OK) == 0; }

// The tool's output is read through a pipe: no file in /tmp that another
// process could plant, and the command has finished when the text is read.
std::string TDiskManger::GetEnvVariableValue(const std::string& name) {
    std::string output;
    if (name.empty() || !TShell::ReadOutput("fw_printenv " + name, output)) return std::string();
    if (output.find(name + "=") == std::string::npos) return std::string();
    // For "bootcount=3" and a newline, first is 9 and there is no further '=', so text is "3" with
    // its newline and the result is "3". The value ends at the line end or at a second '=',
    // whichever comes first.
    const size_t first = output.find('=');
    const size_t next = output.find('=', first + 1);
    const std::string text = output.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
    const size_t eol = text.find('\n');
    if (eol != std::string::npos && eol != 0) return text.substr(0, eol);
    // Reached when text has no newline or starts with one; a variable without a value leaves only
    // the newline, which is trimmed to an empty string.
    std::string trimmed = text;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    return trimmed;
}

u32 TDiskManger::EnvNumber(const char* name) {
    const std::string value = GetEnvVariableValue(name);
    // An unset variable, a stored 0 and text that does not start with a number all give 0, so
    // callers cannot tell them apart.
    return value.empty() ? 0 : static_cast<u32>(std::strtoul(value.c_str(), nullptr, 10));
}

void TDiskManger::SetBootStatus(u32 n) { TShell::Run("fw_setenv bootcount " + std::to_string(n)); }

u32 TDiskManger::GetBootStatus() { return EnvNumber("bootcount"); }

void TDiskManger::SetUpdateEnvFlag(u32 n) { TShell::Run("fw_setenv upgrade_available " + std::to_string(n)); }

u32 TDiskManger::GetUpdateEnvFlag() { return EnvNumber("upgrade_available"); }

bool TDiskManger::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}

bool TDiskManger::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) {
        Q_FAIL(kModule);
        return false;
    }
    return true;
}
