/*
 * Drives TDiskManger against a temporary board root and judges it by the shell commands it logs,
 * the values it reads from the boot environment and the mount table. A test sets up board state
 * through m_board, calls the manager, then compares what NewCommands returns. That helper hands
 * out only what was logged since its previous call, so a call whose result is dropped marks where
 * the next comparison begins.
 */
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "TDiskManger.h"
#include "TDriverTestBoard.h"

namespace {

class DiskTest : public TDriverTest {
protected:
    // Cuts the log at m_seen and then moves m_seen to the end, so a command is returned once. This
    // relies on the log only growing: were it shorter than m_seen, substr would throw
    // std::out_of_range.
    std::string NewCommands() {
        const std::string log = m_board.CommandLog();
        const std::string fresh = log.substr(m_seen);
        m_seen = log.size();
        return fresh;
    }
    void SetEnv(const std::string& content) { m_board.WriteFile("/board/fw_env", content); }
    TDiskManger m_disk;
    size_t m_seen = 0;
};

TEST_F(DiskTest, FormatRunsOnceWhenAsked) {
    // A new board asks for the format.
    ASSERT_TRUE(m_disk.FormatDisk(TDiskManger::DISK_MMC));
    // The order matters as much as the commands: the flag is read first and cleared last, after
    // the layout and both file systems are written. A format cut short therefore leaves the flag
    // set for the next start.
    EXPECT_EQ(
        "fw_printenv format_mmc\n"
        "dd if=/dev/zero of=/dev/mmcblk0 bs=512 count=1\n"
        "sfdisk /dev/mmcblk0 < /etc/zpk/config/zpk_mmc.layout\n"
        "mkfs.ext4 /dev/mmcblk0p1\n"
        "mkfs.ext4 /dev/mmcblk0p2\n"
        "fw_setenv format_mmc 0\n",
        NewCommands());
    EXPECT_EQ("0", m_disk.GetEnvVariableValue("format_mmc"));
    // Drops whatever GetEnvVariableValue logged, so the next comparison sees the second FormatDisk
    // alone.
    NewCommands();
    ASSERT_TRUE(m_disk.FormatDisk(TDiskManger::DISK_MMC));
    EXPECT_EQ("fw_printenv format_mmc\n", NewCommands());
    // For the USB disk the call succeeds without a single command, not even the flag read.
    EXPECT_TRUE(m_disk.FormatDisk(TDiskManger::DISK_USB));
    EXPECT_EQ("", NewCommands());
    // The tool's output is read through a pipe: no file is left behind.
    EXPECT_NE(0, access(m_board.Path("/tmp/env.output").c_str(), F_OK));

    // A missing variable, or an environment a kill left empty, reads as
    // unset: the start goes on without a format.
    for (const char* env : {"bootcount=0\n", "", "format_mmc=\n"}) {
        SetEnv(env);
        NewCommands();
        EXPECT_TRUE(m_disk.FormatDisk(TDiskManger::DISK_MMC)) << env;
        EXPECT_EQ("fw_printenv format_mmc\n", NewCommands()) << env;
        // Just the first of the three texts holds bootcount, as 0; a count that is absent must
        // read as 0 too.
        EXPECT_EQ(0u, m_disk.GetBootStatus()) << env;
    }
}

TEST_F(DiskTest, MountsOnceEach) {
    ASSERT_TRUE(m_disk.FormatDisk(TDiskManger::DISK_MMC));
    NewCommands();
    ASSERT_TRUE(m_disk.MountVolume(TDiskManger::PART_1, TDiskManger::DISK_MMC));
    ASSERT_TRUE(m_disk.MountVolume(TDiskManger::PART_2, TDiskManger::DISK_MMC));
    ASSERT_TRUE(m_disk.MountRamFS());
    EXPECT_EQ(
        "mkdir -p /media/zpk/log\nmount /dev/mmcblk0p1 /media/zpk/log\n"
        "mkdir -p /media/zpk/update\nmount /dev/mmcblk0p2 /media/zpk/update\n"
        "mkdir -p /mnt/ram\nmount -t ramfs ramfs /mnt/ram/\n",
        NewCommands());
    // Snapshot after the three mounts. The repeated MountVolume must return true, log nothing and
    // leave this text as it is, so a second entry for the partition would show.
    const std::string mounts = m_board.ReadFile("/proc/mounts");
    EXPECT_TRUE(m_disk.CheckVolumeIsMounted(TDiskManger::PART_1, TDiskManger::DISK_MMC));
    ASSERT_TRUE(m_disk.MountVolume(TDiskManger::PART_1, TDiskManger::DISK_MMC));
    EXPECT_EQ("", NewCommands());
    EXPECT_EQ(mounts, m_board.ReadFile("/proc/mounts"));

    // The cast makes a partition number other than the two mounted above. It is refused before any
    // mkdir or mount runs, and so is the USB disk, which is mounted through MountUSBDevice
    // instead.
    EXPECT_FALSE(m_disk.MountVolume(static_cast<TDiskManger::PartNumT>(3), TDiskManger::DISK_MMC));
    EXPECT_FALSE(m_disk.MountVolume(TDiskManger::PART_1, TDiskManger::DISK_USB));
    EXPECT_EQ("", NewCommands());
}

TEST_F(DiskTest, UsbDrive) {
    EXPECT_FALSE(m_disk.CheckUSBIsConnected());
    // An empty file at the device path is enough for the drive to count as connected.
    m_board.WriteFile("/dev/sda1", "");
    EXPECT_TRUE(m_disk.CheckUSBIsConnected());
    ASSERT_TRUE(m_disk.MountUSBDevice());
    ASSERT_TRUE(m_disk.MountUSBDevice());
    EXPECT_TRUE(m_disk.CheckVolumeIsMounted(TDiskManger::PART_1, TDiskManger::DISK_USB));
    ASSERT_TRUE(m_disk.UmountUSBDevice());
    ASSERT_TRUE(m_disk.UmountUSBDevice());
    // Two mounts and two unmounts leave one command each: asking for a state already reached is a
    // success that runs nothing.
    EXPECT_EQ("mount /dev/sda1 /run/media/sda1\numount /dev/sda1\n", NewCommands());
}

TEST_F(DiskTest, BootEnvironment) {
    // A value keeps its trailing blank, as "12 " shows, but ends at a second equals sign, so "a=b"
    // reads as "a".
    struct {
        const char* env;
        const char* name;
        const char* value;
    } cases[] = {
        {"bootcount=3\n", "bootcount", "3"},
        {"bootcount=\n", "bootcount", ""},
        {"bootcount=12 \n", "bootcount", "12 "},
        {"other=1\n", "bootcount", ""},  // the tool prints an error text
        {"bootcount=a=b\n", "bootcount", "a"},
    };
    for (const auto& c : cases) {
        SetEnv(c.env);
        EXPECT_EQ(c.value, m_disk.GetEnvVariableValue(c.name)) << c.env;
    }
    SetEnv("format_mmc=0\n");
    EXPECT_EQ(0u, m_disk.GetBootStatus());
    // The board replaces the environment whole, never rewrites it in place:
    // a kill mid-write cannot leave it empty. A reader of the old one keeps it.
    std::ifstream held(m_board.Path("/board/fw_env"));
    m_disk.SetBootStatus(2);
    // The stream was opened before SetBootStatus but reads its first byte only here, so the old
    // text comes from the old file and not from an earlier buffer.
    std::string old((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
    EXPECT_EQ("format_mmc=0\n", old);
    EXPECT_EQ("bootcount=2\nformat_mmc=0\n", m_board.ReadFile("/board/fw_env"));
    EXPECT_NE(0, access(m_board.Path("/board/fw_env.new").c_str(), F_OK));
    m_disk.SetUpdateEnvFlag(1);
    EXPECT_EQ(2u, m_disk.GetBootStatus());
    EXPECT_EQ(1u, m_disk.GetUpdateEnvFlag());
    // Searching for both lines as one string also requires that no other command was logged
    // between the two writes.
    EXPECT_NE(std::string::npos, m_board.CommandLog().find("fw_setenv bootcount 2\nfw_setenv upgrade_available 1\n"));
}

}  // namespace
